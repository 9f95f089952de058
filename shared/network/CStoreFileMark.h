// CStoreFileMark: the mark of one store file found changed on disk after
// start-up. Whichever thread finds the change sets it: the main thread's size
// check before a push, or the library's read thread when a part reads short.
// A marked file is never pushed again, and the main thread logs it once:
// the read thread may not log, so what it marks waits, counted in its
// catalogue's tally, for the main thread to report.
#pragma once

#include "shared/Types.h"

#include <atomic>

class CStoreFileMark
{
public:
    // The tally of marks set but not yet reported, shared by a catalogue's marks.
    explicit CStoreFileMark(std::atomic<u32>& unreported) : m_Unreported(unreported) {}

    CStoreFileMark(const CStoreFileMark&) = delete;
    CStoreFileMark& operator=(const CStoreFileMark&) = delete;

    bool IsMarked() const { return m_nState.load(std::memory_order_acquire) != UNCHANGED; }
    // Any thread: marks the file, to be reported later.
    void Mark();
    // Main thread: marks the file as reported at once; true when it was not
    // marked before, so that the caller logs it.
    bool MarkReported();
    // Main thread: true once for a mark that is still to be reported.
    bool TakeUnreported();

private:
    enum : u8
    {
        UNCHANGED,
        MARKED,
        REPORTED
    };

    std::atomic<u8> m_nState{UNCHANGED};
    std::atomic<u32>& m_Unreported;
};
