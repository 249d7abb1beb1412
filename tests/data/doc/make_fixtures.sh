#!/bin/sh
# Rebuilds the Word binary and Windows Write fixtures of the reader tests, and the office
# suite's own plain-text reading of each, which the tests compare with ours. Word 97-2003
# files are the suite's conversions of RTF fixtures, and of DOCX fixtures for what its RTF
# reading drops (drop caps); Word 6/95 and Write files come from the generators beside them,
# since the suite writes neither. Run from the repository root.
set -eu
here=tests/data/doc
write=tests/data/write
rtf="char_format par_format style_tables codepages unicode_uc sections table_merged info bookmarks notes headers_footers fields list_tables
  drawings_inline drawings_floating drawings_textbox par_borders"
docx="drop_cap drawings_crop ruby"
# Pages whose tables nest: the suite writes the inner tables as tables of deeper levels.
html="table_nested"
word6="word6_basic word6_complex word6_headers word6_numbering word6_tabs word6_picture"
profile=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$profile" "$work"' EXIT
suite() { soffice --headless --norestore "-env:UserInstallation=file://$profile" "$@" >/dev/null 2>&1; }

python3 "$here/make_drawings_crop.py" tests/data/docx/drawings_crop.docx
for name in $rtf; do cp "tests/data/rtf/$name.rtf" "$work/"; done
(cd "$work" && suite --convert-to doc --outdir "$work/doc" ./*.rtf)
for name in $rtf; do cp "$work/doc/$name.doc" "$here/$name.doc"; done
for name in $docx; do cp "tests/data/docx/$name.docx" "$work/"; done
(cd "$work" && suite --convert-to doc --outdir "$work/doc" ./*.docx)
for name in $docx; do cp "$work/doc/$name.doc" "$here/$name.doc"; done
for name in $html; do cp "$here/$name.html" "$work/"; done
(cd "$work" && suite --convert-to "doc:MS Word 97" --outdir "$work/doc" ./*.html)
for name in $html; do cp "$work/doc/$name.doc" "$here/$name.doc"; done
python3 "$here/make_word6.py" "$here"
python3 "$write/make_write.py" "$write/write_basic.wri"
python3 "$write/make_write.py" "$write/write_picture.wri" picture

suite --convert-to "txt:Text (encoded):UTF8" --outdir "$here" $(for name in $rtf $docx $html $word6; do echo "$here/$name.doc"; done)
suite --convert-to "txt:Text (encoded):UTF8" --outdir "$write" "$write/write_basic.wri" "$write/write_picture.wri"
# The suite's text export leaves text boxes out: their reading comes from its ODT export,
# with each box's paragraphs in the flow at its anchor.
suite --convert-to odt --outdir "$work" "$here/drawings_textbox.doc"
python3 "$here/text_box_flow.py" "$work/drawings_textbox.odt" >"$here/drawings_textbox.flow.txt"
