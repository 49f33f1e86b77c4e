#pragma once

// The plug-in's texts as a host sees them, byte for byte: its Reports for each outcome of the
// handshake and for a disconnection, and its answer to the about command. Written once for every
// test, fuzz target and model that expects them, independently of the library's own copies, so a
// changed text in the library fails the tests. Header-only, with no library header: host-side code
// and the library's unit tests both include it.
namespace host {

inline constexpr char kConnected[] = "DLL plugin connected.";
inline constexpr char kOutOfDate[] = "DLL plugin cannot connect.  This plugin is out of date.";
inline constexpr char kHostTooOld[] =
    "DLL plugin cannot connect.  This plugin requires the latest version of Quarnel.";
inline constexpr char kDisconnected[] = "DLL plugin disconnected.";
inline constexpr char kAboutText[] = "Strellix by Dorvath (strellix@dorvath.invalid)";

}  // namespace host
