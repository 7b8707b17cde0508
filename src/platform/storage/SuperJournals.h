#pragma once

#include <QString>

// SQLite's super-journals: a commit that spans several data files first
// writes one ("dbo_codes.tps-mj1A2B3C945"), naming the journal of each file,
// and deletes it once every file has committed. A process killed in between
// leaves it behind. SQLite needs it only while a journal that names it is
// still there (it tells the next opener whether that file's part of the
// commit is to be rolled back); after that it is an orphan.
class SuperJournals
{
public:
    // Whether a file name is a super-journal's.
    static bool isSuperJournal(const QString& name);
    // Removes the orphan super-journals in `folder`, when no station holds
    // one of the folder's files: first every hot journal is rolled back by
    // SQLite itself (which reads the super-journal it names), then, when no
    // journal is left, the super-journals go. Returns how many were removed;
    // with a file held open, or a journal SQLite could not settle, none.
    static int removeOrphans(const QString& folder);
};
