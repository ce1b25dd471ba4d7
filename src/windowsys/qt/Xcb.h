#pragma once
// Small helpers for talking to the X server directly, where Qt has no call
// for what the program needs (window-manager hints and requests).

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace glenvor::qt {

struct XcbFree {
  void operator()(void* p) const { std::free(p); }
};
// A reply from the X server, freed as xcb asks.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// The X connection when the program runs on X11 (the xcb platform), else
// null.
xcb_connection_t* X11Connection();

// The atom of `name`, XCB_ATOM_NONE when the server does not answer.
xcb_atom_t XcbAtom(xcb_connection_t* c, const char* name);

}  // namespace glenvor::qt
