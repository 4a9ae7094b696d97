// libarchive's headers with its reader type renamed: libarchive declares a
// global `struct archive`, which cannot share a translation unit with the
// namespace `archive`. Include this instead of <archive.h>.
#pragma once

// The system headers libarchive pulls in come first, outside the renaming.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>
#include <time.h>
#include <wchar.h>

#define archive libarchive_reader
#include <archive.h>
#include <archive_entry.h>
#undef archive

namespace archive {

// libarchive's reader or writer.
using Handle = ::libarchive_reader;

}  // namespace archive
