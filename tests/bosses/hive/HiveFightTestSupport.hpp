#pragma once
// The hive boss and its partner from their templates on a floor (top at y 0) under a still camera
// centred at x 100, with the hero standing at x 60 unless a test moves him.
#include <string>

#include "bosses/hive/ExplodingLantern.hpp"
#include "bosses/hive/HKReboundBall.hpp"
#include "bosses/hive/HiveZirove.hpp"
#include "bosses/hive/ZerarScript.hpp"
#include "enemies/WaterCreaturesTestSupport.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"

class HiveFightTest : public WaterCreaturesTest {
protected:
    void SetUp() override
    {
        WaterCreaturesTest::SetUp();
        HiveZirove::RegisterTemplates();
        HKReboundBall::RegisterTemplates();
        ExplodingLantern::RegisterTemplates();
        SpitProjectile::RegisterTemplates();
        engine::Random::InitState(7);
    }

    HiveZirove& Boss(engine::Vec3 at = {160.0f, 0.0f, 0.0f})
    {
        engine::SceneObject& z = engine::Templates::Instantiate(ZerarScript::kTemplate, {at.x - 40.0f, 80.0f, 0.0f}, &levelObject);
        zerar = z.GetComponent<ZerarScript>();
        engine::SceneObject& object = engine::Templates::Instantiate(HiveZirove::kTemplate, at, &levelObject);
        HiveZirove& boss = *object.GetComponent<HiveZirove>();
        boss.m_Enemy->m_Level = &level;
        world.RunPendingStarts();
        return boss;
    }

    // The boss's table with the one move, started by hand.
    static void StartOnly(HiveZirove& boss, const char* move)
    {
        engine::Value table = engine::Value::MakeArray();
        engine::Value row = engine::Value::MakeObject();
        row.Set("CoroutineName", engine::Value(move));
        table.Append(row);
        boss.m_Cycle.m_States = HiveMoveCycle::LoadTable(table);
        boss.m_CanPickMove = false;
        boss.StartState(0);
    }

    ZerarScript* zerar = nullptr;
};
