// A small document for the editing tests (three paragraphs over two sections, a list and a
// field) and a text dump of everything the sub-operations change, so a test compares whole
// document states byte for byte.
#pragma once

#include "engine/model/Doc.h"

#include <memory>
#include <string>

namespace qlx::test {

struct TEditFixtureDoc {
  std::unique_ptr<TDoc> Doc;
  TObjHandle FirstSection = kNoObject;
  TObjHandle SecondSection = kNoObject;
  TObjHandle List = kNoObject;
  TObjHandle Field = kNoObject;
  TObjHandle Note = kNoObject;  // a footnote container
};

// "Hello world¶", "Second<tab>x<section break>", "Third¶"; the second section has two
// columns and other margins, so the two sections differ. InitEngineGlobals must have run.
TEditFixtureDoc MakeEditFixtureDoc();

// Paragraph text bytes and formats, section settings, list levels and range objects.
std::string DumpDocState(TDoc& doc);

// The step just done changed the document from `before`; one Undo brings `before` back and
// one Redo the changed state again.
void ExpectUndoRedoRoundTrip(TDoc& doc, const std::string& before);

}  // namespace qlx::test
