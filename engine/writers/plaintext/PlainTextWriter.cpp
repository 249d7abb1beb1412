/*
 * Turns a range of paragraphs into encoded bytes in two layers. The range walker decides which
 * characters go out, adding labels and translating control codes, and the encoder beneath it turns
 * them into bytes and counts what the encoding cannot hold. Writing and counting share this path:
 * a null output makes the same walk write nothing, so a count made beforehand agrees with the
 * later write if source, range, options and file mode are the same. Bytes are gathered per
 * paragraph, and each paragraph must be begun and ended around its characters.
 */
#include "engine/writers/plaintext/PlainTextWriter.h"

#include "engine/readers/plaintext/PlainTextEncoding.h"
#include "engine/model/document/ModelConstants.h"

#include "engine/writers/plaintext/TextEncodings.h"
#include "engine/writers/saving/WriterOutput.h"
#include "foundation/forms/MessageDialogs.h"
#include "platform/CodePages.h"
#include "platform/Unicode.h"

#include <algorithm>

namespace qlx {

namespace {


// This is an output value only: in the source text 12 is a non-breaking hyphen, and a page break
// is 8.
constexpr char16_t kFormFeed = 12;
// The program's readers take control character 16 back as a non-breaking hyphen.
constexpr char16_t kNoBreakHyphenOut = 0x10;
constexpr char16_t kReplacement = 0xFFFD;

using platform::IsHighSurrogate;
using platform::IsLowSurrogate;

// Encodes the mapped characters of one paragraph into bytes, then hands them to the output
// in one write. Without an output it only counts what the encoding cannot hold.
class TPlainTextEncoder {
 public:
  // A nonzero code page selects run conversion; with zero, the encoding number decides between
  // UTF-16 and UTF-8. LineEndUnits is a view, so the characters behind it must outlive the
  // encoder.
  TPlainTextEncoder(TWriterOutput* out, int32_t encoding, uint8_t lineEnds)
      : Out(out), Encoding(encoding), CodePage(CodePageOfTextEncoding(encoding)), LineEndUnits(LineEndChars(lineEnds)) {}

  void BeginParagraph(int32_t par) { Par = par; }

  void Put(char16_t c) {
    if (CodePage) {
      Run.push_back(c);
      return;
    }
    if (Encoding == TextEncoding::Utf16LE || Encoding == TextEncoding::Utf16BE) {
      // UTF-16 holds every unit, a lone surrogate included, so nothing is lost.
      PutUnit16(c);
      return;
    }
    PutUtf8(c);
  }

  void PutLineEnd() {
    // Text still waiting in the run must become bytes before the line end does, or the two would
    // change places.
    EndRun();
    for (char16_t c : LineEndUnits) {
      if (Encoding == TextEncoding::Utf16LE || Encoding == TextEncoding::Utf16BE)
        PutUnit16(c);
      else
        Bytes_.push_back(static_cast<char>(c));
    }
  }

  void EndParagraph() {
    EndRun();
    if (Out && !Bytes_.empty()) Out->WriteOutputBytes(Bytes_.data(), Bytes_.size());
    // Cleared even when there is no output, so a counting pass holds no more than one paragraph's
    // bytes.
    Bytes_.clear();
  }

  int64_t Unmappable = 0;
  int32_t FirstUnmappablePar = -1;

 private:
  void NoteUnmappable(int64_t count) {
    if (count <= 0) return;
    // Tested before the total grows, so only the first loss sets the paragraph.
    if (Unmappable == 0) FirstUnmappablePar = Par;
    Unmappable += count;
  }

  // Splits the unit by hand, so the result does not depend on the machine's byte order: 0x20AC
  // gives AC 20 in little-endian and 20 AC in big-endian.
  void PutUnit16(char16_t c) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    if (Encoding == TextEncoding::Utf16LE) {
      Bytes_.push_back(low);
      Bytes_.push_back(high);
    } else {
      Bytes_.push_back(high);
      Bytes_.push_back(low);
    }
  }

  // A high surrogate is held back until the next unit shows whether it is half of a pair. D83D
  // followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
  void PutUtf8(char16_t c) {
    if (PendingHigh) {
      const char16_t high = PendingHigh;
      PendingHigh = 0;
      if (IsLowSurrogate(c)) {
        // Characters outside the BMP as the one four-byte sequence standard UTF-8 has.
        PutCodePoint(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (c - 0xDC00));
        return;
      }
      // The held half had no partner. It is replaced, and the current unit is then handled on its
      // own, possibly becoming the next one held.
      PutLoneSurrogate();
    }
    if (IsHighSurrogate(c)) {
      PendingHigh = c;
      return;
    }
    if (IsLowSurrogate(c)) {
      PutLoneSurrogate();
      return;
    }
    PutCodePoint(c);
  }

  // Half a pair has no UTF-8 form.
  void PutLoneSurrogate() {
    NoteUnmappable(1);
    PutCodePoint(kReplacement);
  }

  // The lead byte carries the top bits and each following byte six more: 0xE9 gives C3 A9, and
  // 0x20AC gives E2 82 AC.
  void PutCodePoint(char32_t cp) {
    if (cp < 0x80) {
      Bytes_.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      Bytes_.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      Bytes_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      Bytes_.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      Bytes_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      Bytes_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      Bytes_.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      Bytes_.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      Bytes_.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      Bytes_.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // A code page converts whole runs between line ends; only a run that holds something
  // the page lacks is gone through again character by character, to count exactly.
  void EndRun() {
    // A line end or paragraph end cannot complete a pair, so a held half is settled here rather
    // than carried into the next paragraph.
    if (PendingHigh) {
      PendingHigh = 0;
      PutLoneSurrogate();
    }
    if (Run.empty()) return;
    bool unmappable = false;
    Bytes_ += platform::EncodeCodePage(CodePage, Run, &unmappable);
    if (unmappable) NoteUnmappable(CountUnmappable(Run));
    Run.clear();
  }

  int64_t CountUnmappable(StringView run) const {
    int64_t count = 0;
    for (size_t i = 0; i < run.size(); ++i) {
      // A surrogate pair is tested as one unit, so a character outside the BMP that the page lacks
      // counts once, not twice.
      const size_t length = IsHighSurrogate(run[i]) && i + 1 < run.size() && IsLowSurrogate(run[i + 1]) ? 2 : 1;
      bool bad = false;
      platform::EncodeCodePage(CodePage, run.substr(i, length), &bad);
      if (bad) ++count;
      i += length - 1;
    }
    return count;
  }

  TWriterOutput* Out;
  int32_t Encoding;
  int CodePage;
  std::u16string_view LineEndUnits;
  int32_t Par = 0;
  char16_t PendingHigh = 0;
  String Run;
  Bytes Bytes_;
};

// One write or count of a range: the rules of plain-text output, whatever the encoding.
class TPlainTextWrite {
 public:
  TPlainTextWrite(TWriterOutput* out, IPlainTextSource& source, const TPlainTextOptions& options, bool toFile)
      : Out(out), Source(source), ToFile(toFile), Encoder(out, options.Encoding, options.LineEnds) {}

  void Run(const TDocRange& range) {
    const int32_t count = Source.ParagraphCount();
    // An empty source has no paragraph to clamp to: the upper bound below would be -1.
    if (count <= 0) return;
    const int32_t first = std::clamp(range.Start.Par, 0, count - 1);
    const int32_t last = std::clamp(range.End.Par, 0, count - 1);
    for (int32_t par = first; par <= last; ++par) {
      // Checked before each paragraph, so a failed output stops the walk early; the caller learns
      // of it from the flush.
      if (Out && Out->Failed()) return;
      const int32_t length = static_cast<int32_t>(Source.ParagraphText(par).size());
      // Offsets cut only the first and last paragraphs; those between go out whole.
      const int32_t start = par == first ? std::clamp(range.Start.Offset, 0, length) : 0;
      int32_t end = par == last ? std::clamp(range.End.Offset, 0, length) : length;
      // A file does not end with a line end: the range's final paragraph mark stays out.
      bool shortened = false;
      // For "abc" plus its mark the length is 4, so a range ending at 4 is written up to 3. A
      // range ending earlier has no final mark to drop.
      if (ToFile && par == last && end == length && end > 0) {
        --end;
        shortened = true;
      }
      // The larger value keeps the span empty, not reversed, when the end lies before the start or
      // dropping the mark moved it there.
      WriteParagraph(par, start, std::max(start, end), length, shortened);
      if (Out) {
        ++Out->ProgressCount;
        Out->ReportWriteProgress();
      }
    }
  }

  TPlainTextEncoder& Results() { return Encoder; }

 private:
  void WriteParagraph(int32_t par, int32_t start, int32_t end, int32_t length, bool shortened) {
    Encoder.BeginParagraph(par);
    // A label belongs to a whole paragraph, so a partly covered one gets none. Losing just the
    // final mark still counts as whole, which lets the last list item keep its number.
    if (ToFile && start == 0 && (end == length || shortened)) WriteListLabel(par);
    // Fetched again: the label may have used the source's scratch text.
    const StringView text = Source.ParagraphText(par);
    // The view stays in use while WriteChar asks the source about row ends, so those queries must
    // leave the text intact.
    for (int32_t i = start; i < end && i < static_cast<int32_t>(text.size()); ++i) WriteChar(par, text[i]);
    Encoder.EndParagraph();
  }

  void WriteListLabel(int32_t par) {
    switch (Source.ListLabelKind(par)) {
      case TListLabelKind::None: return;
      case TListLabelKind::Bullet:
        Encoder.Put(u'*');
        Encoder.Put(u' ');
        return;
      case TListLabelKind::Numbered:
        // Label characters take the same translation as body text, so control codes in a number do
        // not reach the file raw.
        for (char16_t c : Source.ListLabelText(par)) WriteChar(par, c);
        return;
    }
  }

  void WriteChar(int32_t par, char16_t c) {
    switch (c) {
      case SpecialChar::ParagraphMark:
      case SpecialChar::SectionBreak:
      case SpecialChar::ColumnBreak:
      case SpecialChar::LineBreak: Encoder.PutLineEnd(); return;
      // For two cells A and B this gives A, a tab, B and a line end. The next paragraph is looked
      // up in the source even if it lies beyond the range.
      case SpecialChar::CellEnd:
        // The last cell of a row ends the row's line; the others are separated by tabs.
        if (par + 1 < Source.ParagraphCount() && Source.IsRowEndParagraph(par + 1))
          Encoder.PutLineEnd();
        else
          Encoder.Put(SpecialChar::Tab);
        return;
      // Writes nothing, since the last cell's end has already ended the line.
      case SpecialChar::RowEnd:
      case SpecialChar::AutoNoteNumber: return;
      case SpecialChar::PageBreak: Encoder.Put(kFormFeed); return;
      case SpecialChar::InlineObject: Encoder.Put(u' '); return;
      case SpecialChar::NonBreakingSpace: Encoder.Put(0x00A0); return;
      case SpecialChar::NonBreakingHyphen: Encoder.Put(kNoBreakHyphenOut); return;
      case SpecialChar::OptionalHyphen: Encoder.Put(0x00AD); return;
      default: Encoder.Put(c); return;
    }
  }

  TWriterOutput* Out;
  IPlainTextSource& Source;
  bool ToFile;
  TPlainTextEncoder Encoder;
};

TPlainTextReport Report(TPlainTextEncoder& encoder, uint8_t result) {
  TPlainTextReport report;
  report.Result = result;
  report.UnmappableCount = encoder.Unmappable;
  report.FirstUnmappablePar = encoder.FirstUnmappablePar;
  return report;
}

}  // namespace

TPlainTextReport WritePlainText(TWriterOutput& out, IPlainTextSource& source, const TDocRange& range,
                                const TPlainTextOptions& options) {
  TPlainTextReport bad;
  bad.Result = 2;
  // Bad options are refused before any byte goes out.
  if (!IsValidTextEncoding(options.Encoding) || options.LineEnds >= LineEnd::Count) return bad;
  out.ProgressCount = 0;
  const bool toFile = !out.ToMemory();
  // The byte-order mark only starts files: pasted text has none.
  if (toFile) {
    const std::string_view mark = ByteOrderMark(options.Encoding);
    // The mark bypasses the encoder, being already in bytes, and must come before the first
    // paragraph.
    out.WriteOutputBytes(mark.data(), mark.size());
  }
  TPlainTextWrite write(&out, source, options, toFile);
  write.Run(range);
  // Success is judged after the flush, so errors on buffered bytes count too. The unmappable
  // counts are reported either way.
  const bool ok = out.FlushOutput();
  return Report(write.Results(), ok ? 0 : 2);
}

TPlainTextReport FindUnmappableCharacters(IPlainTextSource& source, const TDocRange& range,
                                          const TPlainTextOptions& options, bool toFile) {
  TPlainTextReport bad;
  bad.Result = 2;
  if (!IsValidTextEncoding(options.Encoding) || options.LineEnds >= LineEnd::Count) return bad;
  // The file flag matters even without output: labels are walked only for files, and their
  // characters may be unmappable too.
  TPlainTextWrite count(nullptr, source, options, toFile);
  count.Run(range);
  return Report(count.Results(), 0);
}

bool ConfirmUnmappableCharacters(StringView documentName, int32_t encoding, int64_t count) {
  if (count <= 0) return true;
  const std::string text = "\"" + platform::Utf16ToUtf8(documentName) + "\" contains " + std::to_string(count) +
                           (count == 1 ? " character" : " characters") + " that cannot be saved in the encoding \"" +
                           std::string(TextEncodingName(encoding)) +
                           "\" and will be replaced.\r\rPress \"Yes\" to save anyway.\r\rPress \"No\" to "
                           "select another encoding.";
  // Any answer other than Yes, such as closing the dialog, counts as a refusal.
  return MessageDlg(text, TMsgDlgType::Confirm, MsgDlgButtons::Yes | MsgDlgButtons::No) == ModalResult::Yes;
}

}  // namespace qlx
