#pragma once

namespace host {

// Opens each of standard input, output and error that the process was started with closed on
// /dev/null. Whatever the run opens later (the display's connection, a capture file) would
// otherwise take that number, and the program's lines would be written into it, or its bytes
// read as keys. Call before anything is opened.
void standard_streams_open();

// The program's own texts on standard output (the usage, its messages, the banner): the error
// of the first of their writes that failed (a full disk, a reader gone), 0 while none has.
int standard_output_error();
void standard_output_failed(int error);

}  // namespace host
