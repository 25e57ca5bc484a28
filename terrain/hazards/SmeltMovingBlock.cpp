/*
 * Listens to the object's Reset component, if it has one, and sends the path back to target point
 * 0; the handle ignores resets after the block is gone.
 */
#include "terrain/hazards/SmeltMovingBlock.hpp"

#include "foundation/util/Reset.hpp"
#include "terrain/moving/PathObject.hpp"

void SmeltMovingBlock::OnAwake()
{
    engine::Handle<SmeltMovingBlock> self(this);
    if (::Reset* reset = GetObject().GetComponent<::Reset>()) {
        reset->m_ResetEvent.Add([self] {
            if (SmeltMovingBlock* block = self.Get()) block->OnReset();
        });
    }
}

void SmeltMovingBlock::OnReset()
{
    if (m_PathObject) m_PathObject->m_CurrentTargetPoint = 0;
}
