#pragma once
// Qt forms of the builder's window callbacks that need no dialog.

namespace glenvor::qt {

// The busy cursor for the whole application on or off, then pending events
// run once.
void BusyCursor(bool on);

// Lets pending window events run, at most every few milliseconds: a long
// build calls this once per line and must not pay for an event loop pass
// each time.
void ProcessMessages();

}  // namespace glenvor::qt
