// QuerySnapshot: one published copy behind one lock. The main thread copies in,
// the query responder copies out, so a reply is built from one consistent copy.
#include "net/QuerySnapshot.h"

#include <mutex>

namespace
{
std::mutex g_QuerySnapshotLock;
QuerySnapshot g_QuerySnapshot;
} // namespace

/*
==================
PublishQuerySnapshot
==================
*/
void PublishQuerySnapshot(const QuerySnapshot& snapshot)
{
    std::lock_guard<std::mutex> lock(g_QuerySnapshotLock);
    g_QuerySnapshot = snapshot;
}

/*
==================
ReadQuerySnapshot
==================
*/
void ReadQuerySnapshot(QuerySnapshot& out)
{
    std::lock_guard<std::mutex> lock(g_QuerySnapshotLock);
    out = g_QuerySnapshot;
}
