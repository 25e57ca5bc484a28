#!/usr/bin/env bash
# Writes the overview pictures of docs/screenshots/ from a built game: the art sheet, the hub, stage 1
# after some digging, a room of every theme as played, the end-of-run panel and the credits roll. Run
# from the checkout's root after a build (tools/run.sh builds build/rel); needs xvfb-run when there is no display.
#
#   tools/make_screenshots.sh [path/to/burrowmere]
set -euo pipefail
exe=${1:-build/rel/app/burrowmere}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {
    local user="$work/user$RANDOM$RANDOM"
    if [ -n "${DISPLAY:-}" ]; then "$exe" --user-dir "$user" "$@" >/dev/null 2>&1
    else xvfb-run -a -s "-screen 0 1280x720x24" "$exe" --user-dir "$user" "$@" >/dev/null 2>&1; fi
}
run --art-sheet "$out/art_sheet.png"
# The hub runs start with the intro seen, as the scripts expect.
seen=(--save-int "has seen intro cutscene=1")
# The first run's own script: the title, the hub, the well, the tutorial stage.
run --seed 7 "${seen[@]}" --input tests/runs/hub_to_stage2.input --frames 1348 --screenshot "$out/stage1_dug.png"
# The developer's fatal hit ends the run on its panel; confirming it brings the hero back to the hub.
run --seed 7 --dev "${seen[@]}" --input tests/runs/death_to_hub.input --frames 2448 --screenshot "$out/end_of_run_panel.png"
run --seed 7 --dev "${seen[@]}" --input tests/runs/death_to_hub.input --frames 4448 --screenshot "$out/hub.png"
# The owl on its sign beside the hub's well, the hero walking up to it.
run --seed 7 "${seen[@]}" --input tests/runs/owl_dive.input --frames 298 --screenshot "$out/owl_on_sign.png"
# The miner in the hub's left part, his bubble up as the hero stands by him.
run --seed 7 "${seen[@]}" --input tests/runs/hub_talk.input --frames 638 --screenshot "$out/hub_miner_bubble.png"
# Five runs in: the hero walked up to the campfire's seated company in the left part.
run --seed 7 "${seen[@]}" --save-int "total runs=5" --input tests/runs/hub_campfire.input --frames 700 --screenshot "$out/hub_campfire.png"
# The guild's cracked wall just after the memento sign's wooden bomb broke it: the rubble in the air.
run --seed 7 "${seen[@]}" --input tests/runs/guild_wall_bomb.input --frames 1508 --screenshot "$out/guild_wall_broken.png"
# The mushroom boss's ground wave running off its stone floor and down through the dirt.
run --seed 5 --boss-room data/levels/mushroom_mines/mushroom_boss/mushroom_boss_1.xml --frames 570 --screenshot "$out/mushroom_boss_wave.png"
# The aqua mole's dolphin leaps with the fish chain behind (the pirouette has turned the water on),
# and, with the phase advanced, its belly slide along the sea's floor.
run --boss-room data/levels/water/water_boss/water_boss_1.xml --theme WATER --frames 1700 --screenshot "$out/aqua_mole_dolphin_chain.png"
run --boss-room data/levels/water/water_boss/water_boss_1.xml --theme WATER --boss-advance 400 --frames 540 --screenshot "$out/aqua_mole_belly_slide.png"
# The mole thief sucking the gems out of the hero's counter at the start of its stage.
run --room data/levels/test_rooms/mole_thief_start.xml --mole-thief run --gold 499 --frames 110 --screenshot "$out/mole_thief_theft.png"
# Beaten just after, it spits the stolen gems up around the hero.
run --seed 1 --room data/levels/test_rooms/mole_thief_start.xml --mole-thief run --gold 499 --boss-health 1 \
    --input tests/runs/mole_thief_defeat.input --frames 400 --screenshot "$out/mole_thief_defeat.png"
# The block challenge two hits in: the numbered blocks and the timer.
run --room data/levels/test_rooms/dovovi_room.xml --minigame dovovi-training --save-int "QUEST_DOVOVI_MINIGAME_STAGE=0" \
    --input tests/runs/dovovi_break.input --frames 262 --screenshot "$out/block_challenge.png"
# The pixie game's first wave in the pit under its timer.
run --room data/levels/test_rooms/pixie_pit.xml --minigame pixies-normal --frames 420 --screenshot "$out/pixie_game.png"
# Volleyball free play: the magician's serve coming down in the hero's court.
run --room data/levels/test_rooms/volleyball_pit.xml --minigame volleyball-freeplay \
    --input tests/runs/volleyball_freeplay.input --frames 360 --screenshot "$out/volleyball_freeplay.png"
# The credits roll over a room, the display slid off for it (run_cutscene_credits_roll plays it all).
run --room data/levels/test_rooms/small_cave.xml --cutscene CREDITS_POST --frames 420 --screenshot "$out/credits_roll.png"
# A main-path room of each theme played as stage 2, the hero digging down through it.
for pair in MUSHROOM:mushroom_mines/mushroom_vertical SMELT_WORKS:smeltworks/smeltworks_vertical \
            WATER:water/water_vertical HIVE:hive/hive_vertical MAGIC_LANDFILL:magic_landfill/magic_landfill_vertical \
            DK_CASTLE:dk_castle/dk_castle_vertical CHRYSTAL_CORE:crystal_core/crystal_core_vertical; do
    theme=${pair%%:*}
    room=$(ls "data/levels/${pair#*:}"/*.xml | sort | sed -n 2p)
    run --room "$room" --theme "$theme" --stage 2 --input tests/runs/dig_down.input --frames 100 \
        --screenshot "$out/stage2_$(echo "$theme" | tr 'A-Z' 'a-z').png"
done
echo "written to $out"
