#!/bin/bash
# Admission in play: ten minutes of game time (36000 steps) on a fixed seed,
# the craft weaving up and down (invincible, so the run lasts), with every
# admission proof captured by --admission-log. No cluster is delivered
# without a proof of its route: every proof either certified the cluster or
# replaced it by a Recovery Lane, the spawner's counts agree with the log,
# and no refusal speaks of a malformed plan. The run meets boss stages in
# the portal view and steers through their corridors (a craft that did not
# would wait at a wall for the rest of the run). Prints the figures.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
log="$scenario_work/admissions.jsonl"

source "$(dirname "${BASH_SOURCE[0]}")/scripts/admission_weave.bash"

weave() {
  admission_weave
  echo "print distance current_stage active_encounter_tier_id running upgrade_choice_active failed"
  echo "node ProceduralSpawner spawn_index runtime_admission_counts stationary_warnings_spawned"
  echo "print run_boss_attempts"
  echo "node PortalStage entries exits"
}

drive --feature vuvevuvivod_developer --seed 7 --admission-log "$log" < <(weave)
expect_ok

python3 - "$out" "$log" <<'PY' || fail "admission let an unproved cluster through"
import collections, json, sys

run, course, boss, portal = [json.loads(l) for l in sys.argv[1].split('\n')]
lines = [json.loads(l) for l in open(sys.argv[2])]
assert not run['failed'] and (run['running'] or run['upgrade_choice_active']), ('the run ended', run)
assert boss['run_boss_attempts'] >= 2 and portal['entries'] == boss['run_boss_attempts'], (boss, portal)
assert portal['exits'] >= portal['entries'] - 1, ('the craft stayed in a corridor', portal)

admitted = refused = 0
reasons = collections.Counter()
for line in lines:
    a = line['admission']
    assert a['model'] == 'keyboard_exact_all_phase_envelopes_v1', a
    if a['certified']:
        admitted += 1
        assert a['reason'] == 'exact_keyboard_witness' and 'fallback' not in a, a
        assert sum(r['frames'] for r in a['witness']) == a['steps'], a
    else:
        refused += 1
        assert a.get('fallback') == 'Recovery Lane', ('an unproved cluster stayed', a)
        reasons[a['reason']] += 1
# A well-formed plan is refused only for the craft's position or the search's bounds.
odd = set(reasons) - {'unreachable_entry', 'no_witness_in_bounded_search', 'search_budget_exceeded'}
assert not odd, ('malformed admission plans', odd)

counts = course['runtime_admission_counts']
assert counts['accepted'] == admitted and counts['recovery'] == refused, (counts, admitted, refused)
laid = course['spawn_index']
assert admitted > 100, ('too few clusters proved', admitted)
print('admission in play (10 min, seed 7): %d clusters laid, %d proved and admitted, %d refused and replaced '
      'by a Recovery Lane, %d without a hazard to prove, %d with a live sweeper' %
      (laid, admitted, refused, laid - admitted - refused - counts['isolated_sweeper'], counts['isolated_sweeper']))
print('refusals: ' + ', '.join('%s %d' % kv for kv in reasons.most_common()))
print('distance %d, stage %d, %s layer, %d boss stages in the portal view' %
      (run['distance'], run['current_stage'], run['active_encounter_tier_id'], portal['entries']))
PY
pass
