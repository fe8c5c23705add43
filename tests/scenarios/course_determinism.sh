#!/bin/bash
# The same seed and the same play lay the same course: seven and a half
# minutes of play (scripts/course_determinism.script) run twice give the same
# hash of every laid entity (its kind, name, position, motion and timing:
# movers' speeds and amplitudes, rotors' phases and rates, sweepers' charge,
# lock and sweep, Burdens' kinds), and the same answers throughout. The script
# reaches every content tier: a Beginner run jumped into the easy and normal
# layers, then a run on each higher starting tier; it names the live entity
# kinds as it goes, and the test prints which kinds each tier laid and holds
# that the timed hazards, diagonal movers and Burdens were among them. The
# course keeps its node count flat however long the run: what the craft left
# behind is freed (a boss stage frees the course ahead, so a sample in one may
# be empty). The first run meets boss stages, and the same play throws the
# same boss spawns. Each boss stage opens the portal mode and its corridor,
# which the craft steers through. The browser test runs the same script on the
# web build and must print the same lines. The last course hash is the one
# recorded below: a change that lays another course on purpose records its new
# hash here.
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

RECORDED_HASH = 'aa2f5df77ff1e1cb'  # of the whole script's course, seed 20
lines = [json.loads(l) for l in sys.argv[1].split('\n')]
samples = [l for l in lines if 'live_entities' in l]
assert len(samples) == 5, samples
for s in samples:
    assert len(s['live_entities']) <= 60, ('the live course grows', len(s['live_entities']))
assert sum(1 for s in samples if s['live_entities']) >= 4, 'the course stopped streaming'
# The Beginner run's last lines, before the higher tiers.
at = next(i for i, l in enumerate(lines) if 'upgrade_choice_active' in l)
run, course, portal, boss = lines[at:at + 4]
assert (run['running'] or run['upgrade_choice_active']) and not run['failed'], ('the run ended', run)
assert run['active_encounter_tier_id'] == 'normal', run
assert course['laid_entity_count'] > 300, course
assert len(course['laid_entity_hash']) == 16, course
assert boss['run_boss_attempts'] >= 2, ('no boss stage came due', boss)
assert boss['run_boss_attempts'] == boss['run_boss_escapes'] + boss['run_boss_wins'], boss
assert portal['entries'] == portal['exits'] == boss['run_boss_attempts'], ('a boss stage without the portal mode', portal, boss)
assert boss['boss_spawn_count'] > 10 and boss['unscored_boss_route_distance'] > 0, boss
# One run on each higher starting tier, alive at its end.
ends = [l for l in lines[at + 4:] if 'failed' in l]
assert [e['active_encounter_tier_id'] for e in ends] == ['hard', 'expert', 'master', 'impossible'], ends
assert all(e['running'] and not e['failed'] for e in ends), ends
# The kinds each content tier laid, from the samples in play.
kinds, tier = {}, None
for l in lines:
    if list(l) == ['active_encounter_tier_id']:
        tier = l['active_encounter_tier_id']
    elif 'live_entity_kinds' in l:
        kinds.setdefault(tier, set()).update(l['live_entity_kinds'])
tiers = ['beginner', 'easy', 'normal', 'hard', 'expert', 'master', 'impossible']
assert list(kinds) == tiers, ('not every content tier was reached', list(kinds))
for t in tiers:
    print(t + ':', ' '.join(sorted(kinds[t])))
laid = set().union(*kinds.values())
for kind in ['moving_hazard:diagonal', 'rotor:timing', 'rotor:phase', 'sweeper']:
    assert kind in laid, ('never laid', kind)
assert any(k.startswith('burden:') for k in laid), 'no Burden was laid'
assert 'rotor:timing' not in kinds['normal'] and 'sweeper' not in kinds['master'], 'a timed hazard came before its tier'
last = lines[-1]
assert last['laid_entity_count'] > course['laid_entity_count'], last
print('course', last['laid_entity_hash'], 'of', last['laid_entity_count'], 'entities over every tier;',
      boss['run_boss_attempts'], 'bosses in the portal view, spawns hashed', boss['boss_spawn_hash'])
assert last['laid_entity_hash'] == RECORDED_HASH, ('another course than the recorded one', last, RECORDED_HASH)
PY
pass
