// The journey planner of the web viewer against the program's exact search, in a real Chromium on
// the published sample: the journey a passenger wants is the earliest arrival, of those the latest
// departure, of those the fewest changes, and it goes on into the next morning.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {buildSite, checkLegs, dayGroups, go, hhmm, idOf, launch, open, ruvitrax, siteUrl, stations, tableFile, workFolder} from './support.mjs';

let work;
let site;
let browser;
let page;
const pageErrors = [];

before(async () => {
  work = workFolder();
  site = buildSite(work, 'site');
  browser = await launch();
  page = await open(browser.context, siteUrl(site) + '#journey', pageErrors);
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

function minutes(time) {
  const [h, m] = time.split(':').map(Number);
  return h * 60 + m;
}

// The exact search's best connection: the earliest arrival, of those the latest departure.
function exact(from, to, day, time, where = site) {
  const result = JSON.parse(ruvitrax('query', path.join(where, 'SampleTown.ppr'), '--from', stations.get(from), '--to', stations.get(to),
    '--day', dayGroups[day].Text, '--time', time, '--json', '--exact', '--max-transfers', '9'));
  if (result.connections.length === 0) return null;
  const legs = result.connections[0].legs;
  return {departure: legs[0].departureMinutes, arrival: legs[legs.length - 1].arrivalMinutes, walks: legs.filter((l) => l.walk).length};
}

async function ask(from, to, day, time, on = page) {
  await go(on, `#journey?from=${from}&to=${to}&day=${day}&time=${time}`);
  return on.$$eval('section.journey', (sections) => sections.map((s) => ({
    departure: Number(s.dataset.departure),
    arrival: Number(s.dataset.arrival),
    changes: Number(s.dataset.changes),
    text: s.querySelector('.summary').textContent,
    legs: [...s.querySelectorAll('.leg')].map((li) => ({...li.dataset})),
  })));
}

test('the journey leaves as late as it can for the earliest arrival, rides no detour, and a few later ones follow', async () => {
  const cases = [
    // The line 1 trip the detour changes to passes Rathaus itself at 21:04.
    {from: 'Rathaus', to: 'Schillerplatz', day: 0, time: '20:43', departure: '21:04', arrival: '21:07', changes: 0},
    // Nothing earlier than 21:41 reaches Feldstraße before 22:29.
    {from: 'Waldfriedhof', to: 'Feldstraße', day: 0, time: '04:38', departure: '21:41', arrival: '22:29', changes: 1},
  ];
  for (const k of cases) {
    const [from, to] = [idOf(k.from), idOf(k.to)];
    const journeys = await ask(from, to, k.day, k.time);
    const [best] = journeys;
    assert.deepEqual([hhmm(best.departure), hhmm(best.arrival), best.changes], [k.departure, k.arrival, k.changes], `${k.from} → ${k.to} at ${k.time}`);
    assert.ok(journeys.length >= 3, `${k.from} → ${k.to}: the journey and later ones`);
    assert.equal(await page.getAttribute('section.journey >> nth=0', 'id'), 'journey');
    journeys.forEach((j, i) => {
      checkLegs(j.legs, from, to, minutes(k.time), k.day, j.arrival, `${k.from} → ${k.to}, journey ${i + 1}`);
      if (i > 0) {
        assert.ok(j.departure > journeys[i - 1].departure, 'each later journey leaves later');
        assert.ok(j.arrival > journeys[i - 1].arrival, 'and arrives later');
      }
    });
  }
});

test('after the day\'s last trips the journey goes on into the next morning, marked +1', async () => {
  const cases = [
    {from: 'Waldfriedhof', to: 'Feldstraße', day: 0, time: '23:50'},
    {from: 'Hauptbahnhof', to: 'Flughafen', day: 1, time: '23:40'},
    {from: 'Am Weiher', to: 'Nordbad', day: 2, time: '23:35'},
  ];
  for (const k of cases) {
    const [from, to] = [idOf(k.from), idOf(k.to)];
    const program = exact(from, to, k.day, k.time);
    assert.ok(program && program.arrival >= 1440, `the program finds a journey the next day for ${JSON.stringify(k)}`);
    const [best] = await ask(from, to, k.day, k.time);
    assert.ok(best, `a journey for ${JSON.stringify(k)}`);
    assert.equal(best.arrival, program.arrival, JSON.stringify(k));
    assert.ok(best.departure >= program.departure, JSON.stringify(k));
    assert.match(best.text, /arrival \d\d:\d\d\+1/);
    checkLegs(best.legs, from, to, minutes(k.time), k.day, best.arrival, JSON.stringify(k));
  }
});

// A small fixed-seed generator, so that a failure can be repeated.
function random(seed) {
  let a = seed;
  return () => {
    a = (a + 0x6d2b79f5) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

test('for 100 random questions on each day the journey arrives as the exact search\'s and leaves no earlier', async () => {
  const next = random(23);
  const ids = [...stations.keys()];
  let later = 0;
  for (let day = 0; day < dayGroups.length; ++day) {
    let found = 0;
    for (let q = 0; q < 100; ++q) {
      const from = ids[Math.floor(next() * ids.length)];
      let to = ids[Math.floor(next() * (ids.length - 1))];
      if (to === from) to = ids[ids.length - 1];
      const time = hhmm(Math.floor(next() * 1440));
      const what = `${stations.get(from)} → ${stations.get(to)}, ${dayGroups[day].Text} ${time}`;
      const program = exact(from, to, day, time);
      const journeys = await ask(from, to, day, time);
      if (!program) {
        assert.equal(journeys.length, 0, what + ': the program finds none');
        continue;
      }
      const [best] = journeys;
      assert.ok(best, what + ': the program finds one');
      assert.equal(best.arrival, program.arrival, what + ': arrival');
      assert.ok(best.departure >= program.departure, `${what}: leaves ${best.departure}, the program ${program.departure}`);
      if (best.departure > program.departure) ++later;
      checkLegs(best.legs, from, to, minutes(time), day, best.arrival, what);
      ++found;
    }
    assert.ok(found >= 50, `${dayGroups[day].Text}: most questions have a journey (${found})`);
    console.log(`${dayGroups[day].Text}: ${found} of 100 questions compared, the others have no journey in either`);
  }
  // The exact search also leaves as late as it can, so the viewer cannot leave later with sound legs.
  assert.equal(later, 0);
});

test('with walks between stations the journey walks where that is faster, as the exact search does', async () => {
  // Markt to Alte Mühle in 3 minutes, and walks one way or both between stations of the
  // sample, 2 to 9 minutes long.
  const ids = [...stations.keys()];
  const walks = [[idOf('Markt'), idOf('Alte Mühle'), 3]];
  ids.forEach((id, i) => {
    const other = ids[(i * 7 + 3) % ids.length];
    if (other === id) return;
    walks.push([id, other, 2 + (i % 8)]);
    if (i % 3 === 0) walks.push([other, id, 2 + (i % 8)]);
  });
  const unique = [...new Map(walks.map((w) => [w[0] + ':' + w[1], w])).values()];
  const walkSite = buildSite(work, 'walks', (dir) => fs.writeFileSync(path.join(dir, 'walks.ptf'), tableFile(['FromStationID', 'ToStationID', 'Minutes'], unique)));
  assert.ok(fs.existsSync(path.join(walkSite, 'walks.ptf')), 'the website publishes the walks');
  const walkPage = await open(browser.context, siteUrl(walkSite) + '#journey', pageErrors);

  // Line 1 to Markt at 07:30, then on foot: at Alte Mühle at 07:35 rather than 07:44 by line 4.
  const [from, to] = [idOf('Hauptbahnhof'), idOf('Alte Mühle')];
  const [best] = await ask(from, to, 0, '07:30', walkPage);
  assert.deepEqual([hhmm(best.departure), hhmm(best.arrival), best.changes], ['07:30', '07:35', 0]);
  assert.equal(best.legs.length, 2);
  assert.equal(best.legs[1].walk, 'true');
  assert.match(best.text + ' ' + await walkPage.textContent('section.journey >> nth=0'), /Walk 3 min to Alte Mühle/);
  const program = exact(from, to, 0, '07:30', walkSite);
  assert.deepEqual([best.departure, best.arrival], [program.departure, program.arrival]);
  checkLegs(best.legs, from, to, minutes('07:30'), 0, best.arrival, 'Hauptbahnhof → Alte Mühle', unique);

  const next = random(31);
  let walked = 0;
  for (let q = 0; q < 60; ++q) {
    const a = ids[Math.floor(next() * ids.length)];
    let b = ids[Math.floor(next() * (ids.length - 1))];
    if (b === a) b = ids[ids.length - 1];
    const day = Math.floor(next() * dayGroups.length);
    const time = hhmm(Math.floor(next() * 1440));
    const what = `${stations.get(a)} → ${stations.get(b)}, ${dayGroups[day].Text} ${time}`;
    const answer = exact(a, b, day, time, walkSite);
    const [journey] = await ask(a, b, day, time, walkPage);
    if (!answer) {
      assert.equal(journey, undefined, what + ': the program finds none');
      continue;
    }
    assert.ok(journey, what + ': the program finds one');
    assert.deepEqual([journey.departure, journey.arrival], [answer.departure, answer.arrival], what);
    checkLegs(journey.legs, a, b, minutes(time), day, journey.arrival, what, unique);
    if (journey.legs.some((l) => l.walk === 'true')) ++walked;
  }
  assert.ok(walked >= 10, `walks make many of the journeys (${walked} of 60)`);
  await walkPage.close();
});

test('no page raised a script error', () => {
  assert.deepEqual(pageErrors, []);
});
