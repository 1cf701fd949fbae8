// Work shared out over the processor's cores.
//
// A few worker threads are started the first time work is shared and wait
// for more until the program ends. What they compute must not depend on how
// it is shared: each call of a body works on its own data, and the caller
// puts the results together in its own order afterwards.
#pragma once

#include <functional>

namespace krv {

// Calls body(k) for k = 0 .. count - 1, on this thread and on the workers,
// and returns when every call has returned. `between`, when given, is called
// on this thread only: between two of its own calls of the body and about
// every millisecond while it waits for the workers. A body that throws stops
// nothing else; the first exception is thrown again here at the end.
// Calls from several threads take turns; a body must not call it.
//
// `work` is what all the calls do together, counted in steps of about a
// multiply-add each. Less than kLeastSharedWork is done on this thread
// alone, in order, as waking the workers would take longer than the work.
inline constexpr long kLeastSharedWork = 100000;
void ForEachInParallel(int count, const std::function<void(int)>& body,
                       const std::function<void()>& between = {}, long work = kLeastSharedWork);

// Starts the workers in the background, ahead of the first sharing.
void StartWorkers();

}  // namespace krv
