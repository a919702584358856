#pragma once

namespace host {

// Opens each of standard input, output and error that the process was started with closed on
// /dev/null. Whatever the run opens later (the display's connection, a capture file) would
// otherwise take that number, and the program's lines would be written into it, or its bytes
// read as keys. Call before anything is opened.
void standard_streams_open();

}  // namespace host
