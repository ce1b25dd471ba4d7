/*
 * Shows the start of a picked text file at once and reads the rest in pieces between window
 * events. Load emits picked after the first piece; if more is left, a timer calls ReadOn until the
 * end, and loaded follows. An error at either stage clears the preview and then emits failed. Stop
 * ends the timer, the reading and the wait cursor together, and runs before a new load, on
 * clearing and on destruction.
 */
#include "ui/qt/PreviewLoader.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <iterator>

#include "ui/qt/Controls.h"
#include "util/Files.h"
#include "util/LineList.h"
#include "util/TextUtil.h"

namespace glenvor::qt {

namespace {

const char* const kHelpLines[] = {
    "Pick a source text file foo.txt",
    "This will create foo.htm",
    "",
    "Edit file called style to alter text element style.",
    "Hack fille called template at your own risk",
    "",
    "",
    "Text file",
    "-------------",
    "Put all HTML for fixed heading at start",
    "followed by a line of at least six hyphens.",
    "",
    "Slides are split by blank lines.",
    "",
    "/ indicates a paragraph",
    "",
    "* and + at start of lines give <ul>",
    "and <ol> lists",
    "",
    "Continuation lines start with a space,",
    "otherwise a new text line will be a new",
    "line in the finished slide.",
};

QString JoinForDisplay(const Lines& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The break goes between lines, so the text doesn't end in an extra empty one.
    if (i) text += '\n';
    text += lines[i];
  }
  return ShowBytes(text);
}

}  // namespace

PreviewLoader::PreviewLoader(QWidget& form, const std::size_t& readPiece)
    : view_(MakeControl<Focused<QPlainTextEdit>>(form, "m")), readPiece_(readPiece) {
  view_->setReadOnly(true);
  view_->setTabChangesFocus(true);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const Lines help(std::begin(kHelpLines), std::end(kHelpLines));
  view_->setPlainText(JoinForDisplay(help));
  pick_.Clear(JoinLines(help));

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  // With no delay the timer fires on the next pass of the event loop, which lets waiting events in
  // between two pieces.
  timer_->setInterval(0);
  connect(timer_, &QTimer::timeout, this, &PreviewLoader::ReadOn);
}

PreviewLoader::~PreviewLoader() { Stop(); }

void PreviewLoader::Load(const std::string& path) {
  Stop();
  try {
    // Enough for the preview at once; a larger file is read on while the
    // window goes on handling events.
    pick_.Pick(path, std::max(readPiece_, kPreviewBytes + 2));
  } catch (const FileError& e) {
    Clear();
    emit failed(e.what());
    return;
  }
  if (!pick_.Picked()) {
    Clear();
    return;
  }
  QString text = JoinForDisplay(SplitLines(pick_.PreviewText()));
  // The note is put on a line of its own at the end, where ReadOn later finds and replaces it.
  if (pick_.PreviewCut()) text += '\n' + QString::fromStdString(pick_.Note());
  view_->setPlainText(text);
  if (pick_.Reading()) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Override cursors stack in Qt, so this flag makes sure that one set here is restored exactly
    // once.
    waitCursor_ = true;
    timer_->start();
  }
  emit picked();
}

void PreviewLoader::ReadOn() {
  if (!pick_.Reading()) return;
  try {
    if (!pick_.ReadOn(readPiece_)) {
      // False means more is left to read; the timer is single-shot and must be started again for
      // the next piece.
      timer_->start();
      return;
    }
  } catch (const FileError& e) {
    Clear();
    emit failed(e.what());
    return;
  }
  Stop();
  if (pick_.PreviewCut()) {
    // The note under the preview now tells how long the file is.
    QTextCursor note(view_->document()->lastBlock());
    // The cursor starts at the beginning of the last block, so this selects the whole old note and
    // insertText overwrites it.
    note.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    note.insertText(QString::fromStdString(pick_.Note()));
  }
  emit loaded();
}

void PreviewLoader::Clear() {
  Stop();
  pick_.Clear();
  view_->clear();
  emit cleared();
}

void PreviewLoader::Stop() {
  timer_->stop();
  pick_.StopReading();
  // Stop may run several times in a row; without the flag it would take away a cursor set
  // elsewhere.
  if (waitCursor_) QApplication::restoreOverrideCursor();
  waitCursor_ = false;
}

}  // namespace glenvor::qt
