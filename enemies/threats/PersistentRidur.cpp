#include "enemies/threats/PersistentRidur.hpp"

void PersistentRidur::OnAwake()
{
    if (!m_Hand) m_Hand = &GetObject();
}

engine::Vec3 PersistentRidur::HandPosition() const { return m_Hand ? m_Hand->Position() : GetObject().Position(); }

engine::Vec3 PersistentRidur::TargetPosition() const { return m_TargetIK ? m_TargetIK->Position() : m_TargetPos; }

void PersistentRidur::SetAtTarget(engine::Vec3 pos)
{
    if (m_TargetIK) m_TargetIK->SetPosition(pos);
    m_TargetPos = pos;
}
