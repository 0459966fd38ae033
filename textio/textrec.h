// The text stream record: a buffered channel of bytes between the program
// and one operating-system handle, and its modes.  The record carries its own
// transfer and line-flush operations, chosen once when it is opened
// (standard_streams.h), so writing and reading never ask what kind of handle
// they are on.
#pragma once

#include <stdint.h>

#include "textio/os.h"
#include "textio/shortstring.h"
#include "textio/types.h"

namespace rtl {

constexpr OSHANDLE UNUSEDHANDLE = -1;

constexpr LONGINT MODECLOSED = 0xD7B0;
constexpr LONGINT MODEINPUT = 0xD7B1;
constexpr LONGINT MODEOUTPUT = 0xD7B2;
constexpr LONGINT MODEINOUT = 0xD7B3;
constexpr LONGINT MODEAPPEND = 0xD7B4;

constexpr LONGINT TEXTRECBUFSIZE = 256;

struct TEXTREC;
using TEXTOP = void (*)(TEXTREC&);

struct TEXTREC {
  OSHANDLE HANDLE;
  LONGINT MODE;
  LONGINT BUFCAPACITY;
  LONGINT BUFINDEX;  // output: bytes waiting; input: next unread byte
  LONGINT BUFLIMIT;  // input: valid bytes in BUFFER; 0 for output
  TEXTOP TRANSFEROP;
  TEXTOP LINEFLUSHOP;  // empty, or the same operation as TRANSFEROP
  SHORTSTRING<3> LINEBREAK;
  uint8_t BUFFER[TEXTRECBUFSIZE];
};

}  // namespace rtl
