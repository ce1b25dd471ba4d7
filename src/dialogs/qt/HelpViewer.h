#pragma once
// The program's help: one HTML page compiled into the program, shown in a
// small browser window at the topic's anchor "topic<n>".

#include <cstdint>

class QTextBrowser;
class QWidget;

namespace glenvor::qt {

// Shows help topic `topic` in a window that belongs to `owner` (so that it
// stays usable while the owner runs modally, and goes when the owner goes).
// One viewer per owner is reused. Without an owner the viewer deletes itself
// when closed.
QTextBrowser* ShowHelpTopic(QWidget* owner, std::int32_t topic);

}  // namespace glenvor::qt
