#pragma once

#include "platform/storage/Status.h"

#include <QString>
#include <vector>

class FileLock;

// The part of the damage check of an open that costs little: what the
// file's header says against its size, the list of free pages, and the
// inner pages of every b-tree, whose children must all lie inside the file
// (a file cut short, even with its page count set to match, has a parent
// that names a page beyond its end). The leaves, which hold the rows, are
// not read, so an open never scans a file. A file that passed is not walked
// again until a commit or its size changes it.
//
// It reads through the open's lock descriptor, under SQLite's shared lock,
// so no writer changes a page meanwhile.
class PageCheck
{
public:
    // Inner pages read at most; a file with more has its upper levels checked.
    static constexpr int MaxInnerPages = 4096;

    // Ok, or InvalidDataFile saying what is wrong. `roots` are the root pages
    // of the file's tables and indexes (page 1, the schema's, is always walked).
    static Status check(const FileLock& file, const std::vector<quint32>& roots,
                        const QString& name);
};
