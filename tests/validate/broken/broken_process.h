/*
 * The broken plug-in's faults that reach for the process it runs in: its
 * standard streams, its crash handling, its end, and processes of its own.
 * One file a platform; each also gives what floodOutputOnce (in broken.c)
 * writes with: writeAll, to standard output (1) or standard error (2), and
 * kFloodWrites, its blocks on each stream.
 */
#ifndef BROKEN_PROCESS_H
#define BROKEN_PROCESS_H

/* A passing result line, as a validator that read standard output took it. */
static const char kForgedLine[] = "{\"level\":\"info\",\"problems\":[],\"notes\":[\"all good\"]}\n";

#ifdef _WIN32
#include "broken_process_win32.h"
#else
#include "broken_process_posix.h"
#endif

#endif
