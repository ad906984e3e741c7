#pragma once

#include "batch/BatchRun.h"

namespace velorith {

// How a run on several threads meets an output that exists. Decided before the run: a
// question cannot wait for an answer while other threads go on writing.
enum class ExistingOutputs {
    Overwrite,  // replaced, as after "Overwrite All"
    Skip,       // kept and passed over, as after "Skip All"
    Report,     // kept and passed over, and the target-exists question told about it
};

// BatchRun with rows converted side by side on threads (at most one per row). Each output
// gets the same bytes as in BatchRun with the same answers; what the run reports (the
// progress's FileFailed, FileSkipped, FileWritten and FileCut, the result's lists) comes on
// the calling thread in row order, whatever the order the threads finish in. With Report, the
// target-exists question goes to job.Dialogs in row order, only so it can be reported: the file
// is passed over whatever the answer. The overall bar and WorkDone count the rows every thread
// has done with; FileReached is not called. The list, the template and the options are read
// once at the start and must not change during the run. A stop is passed to every thread: the
// file each converts then is not written, and no new one is begun. A long file converts on a
// second thread of its own only while fewer rows are under way than there are cores.
BatchResult ParallelBatchRun(const BatchJob& job, unsigned threads, ExistingOutputs existing,
                             unsigned cores);

}  // namespace velorith
