// A save host laid over the installed one for the length of one internal write (a safe
// copy, a timed backup): it answers that the document is writing that kind of copy and,
// for a safe copy, names the copy's own kept-open file; everything else goes on to the host
// that was installed before. Installed and removed by TSaveHostOverlayScope.
#pragma once

#include "engine/writers/saving/SaveDispatcher.h"
#include "engine/writers/saving/SnapshotWrites.h"

namespace qlx {

enum class TOverlayWrite { SafeCopy, Backup };

class TSaveHostOverlay final : public ISaveHost {
 public:
  TSaveHostOverlay(ISaveHost& previous, const TDoc& doc, TOverlayWrite kind, IKeptOpenFileOwner* owner)
      : Previous(previous), Doc(doc), Kind(kind), Owner(owner) {}

  IKeptOpenFileOwner* KeptOpenFileOwner(TDoc& doc) override {
    return &doc == &Doc ? Owner : Previous.KeptOpenFileOwner(doc);
  }
  bool IsScrapoBank(const TDoc& doc) override { return Previous.IsScrapoBank(doc); }
  bool IsRestored(const TDoc& doc) override { return Previous.IsRestored(doc); }
  void ClearRestored(TDoc& doc) override { Previous.ClearRestored(doc); }
  bool WritingSafeCopy(const TDoc& doc) override {
    return (&doc == &Doc && Kind == TOverlayWrite::SafeCopy) || Previous.WritingSafeCopy(doc);
  }
  bool WritingBackup(const TDoc& doc) override {
    return (&doc == &Doc && Kind == TOverlayWrite::Backup) || Previous.WritingBackup(doc);
  }
  bool IsExportCopy(const TDoc& doc) override { return Previous.IsExportCopy(doc); }
  bool WritingTargetReached(const TDoc& doc) override { return Previous.WritingTargetReached(doc); }
  // Internal writes show no progress of their own.
  bool QuietSave() override { return Previous.QuietSave(); }
  String ClipLibraryFolder() override { return Previous.ClipLibraryFolder(); }
  void MarkClipLibraryForRefresh() override { Previous.MarkClipLibraryForRefresh(); }
  void AddToRecentFiles(const String& file) override { Previous.AddToRecentFiles(file); }
  void MarkAutoFieldsForUpdate(TDoc& doc) override { Previous.MarkAutoFieldsForUpdate(doc); }
  void RequestUIUpdate() override { Previous.RequestUIUpdate(); }
  void CloseDocumentFile(TDoc& doc) override { Previous.CloseDocumentFile(doc); }

 private:
  ISaveHost& Previous;
  const TDoc& Doc;
  TOverlayWrite Kind;
  IKeptOpenFileOwner* Owner;
};

// Installs an overlay for one scope and puts the previous host back on every path.
class TSaveHostOverlayScope {
 public:
  TSaveHostOverlayScope(const TDoc& doc, TOverlayWrite kind, IKeptOpenFileOwner* owner)
      : Overlay(CurrentSaveHost(), doc, kind, owner), Previous(InstallSaveHost(&Overlay)) {}
  ~TSaveHostOverlayScope() { InstallSaveHost(Previous); }
  TSaveHostOverlayScope(const TSaveHostOverlayScope&) = delete;
  TSaveHostOverlayScope& operator=(const TSaveHostOverlayScope&) = delete;

 private:
  TSaveHostOverlay Overlay;
  ISaveHost* Previous;
  // Between the slices of a write made in slices the program works with its own host.
  TSnapshotSliceSwap Slices{[this] { InstallSaveHost(Previous); }, [this] { InstallSaveHost(&Overlay); }};
};

}  // namespace qlx
