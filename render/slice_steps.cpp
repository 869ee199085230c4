/*
 * Forwards both steps to the engine lock's handling of priority callers.
 */
#include "render/slice_steps.h"

#include "core/engine_lock.h"

namespace vorlan::render {

bool HandOverWanted() { return GlobalEngineLock().PriorityWaiters() > 0; }

void GiveWayBetweenSlices() { YieldToPriorityCallers(); }

}  // namespace vorlan::render
