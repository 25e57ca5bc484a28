#include "hub/Overworld.hpp"

#include "stage/StageController.hpp"

Overworld* Overworld::FromStage()
{
    StageController* stage = StageController::Instance();
    return stage ? dynamic_cast<Overworld*>(stage->m_Overworld.Get()) : nullptr;
}
