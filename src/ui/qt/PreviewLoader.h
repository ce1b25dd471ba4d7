#pragma once
// The main window's preview and the picked file behind it: a pick read a
// piece at a time (the first piece at once, enough for the preview, the
// rest between turns of the event loop under a busy cursor), the preview
// shown and its note brought up to date. It owns the preview control `m`
// and the window's SourcePick, and reports by signal what the window
// shows around them.

#include <QObject>
#include <cstddef>
#include <memory>
#include <string>

#include "ui/SourcePick.h"

class QPlainTextEdit;
class QTimer;
class QWidget;

namespace glenvor::qt {

class PreviewLoader : public QObject {
  Q_OBJECT

 public:
  // Makes the preview on `form`, showing the help text; `readPiece` is how
  // much is read between two turns of the event loop.
  PreviewLoader(QWidget& form, const std::size_t& readPiece);
  ~PreviewLoader() override;
  PreviewLoader(const PreviewLoader&) = delete;
  PreviewLoader& operator=(const PreviewLoader&) = delete;

  QPlainTextEdit* View() const { return view_; }
  const SourcePick& Pick() const { return pick_; }
  bool Loading() const { return pick_.Reading(); }

  // Picks `path` (empty: nothing); a file still being read gives way.
  // Reports picked, cleared, or cleared then failed.
  void Load(const std::string& path);
  // No pick, an empty preview; reports cleared.
  void Clear();
  // Stops reading, and the busy cursor with it.
  void Stop();

 signals:
  // A new pick is shown; its file may still be read on (loaded follows).
  void picked();
  // The picked file has been read whole.
  void loaded();
  // No pick any more.
  void cleared();
  // The pick could not be read; cleared came first.
  void failed(const std::string& message);

 private:
  void ReadOn();

  QPlainTextEdit* view_;
  const std::size_t& readPiece_;
  // The picked file: its paths, its bytes (a build holds the ones it
  // started with) and its preview; read on by timer_.
  SourcePick pick_;
  QTimer* timer_;
  bool waitCursor_ = false;  // shown while the pick is read
};

}  // namespace glenvor::qt
