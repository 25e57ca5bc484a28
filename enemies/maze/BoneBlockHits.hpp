#pragma once
// Bone blocks take their hits through a Destructible of their own.
void BoneBlockHitsInstall();
