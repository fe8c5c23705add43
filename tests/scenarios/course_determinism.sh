#!/bin/bash
# The same seed and the same play lay the same course: five minutes of play
# (scripts/course_determinism.script) run twice give the same hash of every
# laid entity's kind, name and position, and the same answers throughout.
# The course keeps its node count flat however long the run: what the craft
# left behind is freed (a boss stage frees the course ahead, so a sample in
# one may be empty). The run meets boss stages, and the same play throws the
# same boss spawns. Each boss stage opens the portal mode and its corridor,
# which the craft steers through. The browser test runs the same script on the web build
# and must print the same lines.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
script="$(dirname "${BASH_SOURCE[0]}")/scripts/course_determinism.script"

drive --feature vuvevuvivod_developer --seed 20 --script "$script"
expect_ok
first="$out"
drive --feature vuvevuvivod_developer --seed 20 --script "$script"
expect_ok
[ "$out" = "$first" ] || fail "a second run of the same script laid another course"
drive --feature vuvevuvivod_developer --seed 21 --script "$script"
expect_ok
[ "$(tail -n 1 <<<"$out")" != "$(tail -n 1 <<<"$first")" ] || fail "another seed laid the same course"

python3 - "$first" <<'PY' || fail "the course did not stream as it should"
import json, sys

lines = [json.loads(l) for l in sys.argv[1].split('\n')]
samples = [l for l in lines if 'live_entities' in l]
assert len(samples) == 5, samples
for s in samples:
    assert len(s['live_entities']) <= 60, ('the live course grows', len(s['live_entities']))
assert sum(1 for s in samples if s['live_entities']) >= 4, 'the course stopped streaming'
run, course, portal, boss = lines[-4], lines[-3], lines[-2], lines[-1]
assert (run['running'] or run['upgrade_choice_active']) and not run['failed'], ('the run ended', run)
assert run['active_encounter_tier_id'] == 'normal', run
assert course['laid_entity_count'] > 300, course
assert len(course['laid_entity_hash']) == 16, course
assert boss['run_boss_attempts'] >= 2, ('no boss stage came due', boss)
assert boss['run_boss_attempts'] == boss['run_boss_escapes'] + boss['run_boss_wins'], boss
assert portal['entries'] == portal['exits'] == boss['run_boss_attempts'], ('a boss stage without the portal mode', portal, boss)
assert boss['boss_spawn_count'] > 10 and boss['unscored_boss_route_distance'] > 0, boss
print('course', course['laid_entity_hash'], 'of', course['laid_entity_count'], 'entities;',
      boss['run_boss_attempts'], 'bosses in the portal view, spawns hashed', boss['boss_spawn_hash'])
PY
pass
