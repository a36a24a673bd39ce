/*
 * Stores the process-wide current frame pointer, without owning it; null until set.
 */
#include "engine/core/Frame.h"

namespace Engine {

namespace {
IFrame* g_currentFrame = nullptr;
}  // namespace

IFrame* IFrame::Current() {
    return g_currentFrame;
}

void IFrame::SetCurrent(IFrame* frame) {
    g_currentFrame = frame;
}

}  // namespace Engine
