// The two steps of a render in slices that concern the other callers of the
// library: whether to hand the lock over at a pause, and giving way while it
// is handed over. Both the sliced whole-page render and the progressive tile
// take them; each is a function of its own, out of line.
#ifndef VORLAN_RENDER_SLICE_STEPS_H_
#define VORLAN_RENDER_SLICE_STEPS_H_

namespace vorlan::render {

// Asked once a slice's budget is spent (the lock held): whether a priority
// caller is queued, so that the render should give the lock back.
bool HandOverWanted();

// Run with the lock given back, between two slices: lets the queued priority
// callers in, for a bounded time.
void GiveWayBetweenSlices();

}  // namespace vorlan::render

#endif  // VORLAN_RENDER_SLICE_STEPS_H_
