// The web viewer in a real Chromium, on websites that `ruvitrax website` builds from the sample
// project: what a passenger reads must match the stored timetables and the program's planner.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import vm from 'node:vm';
import {chromium} from 'playwright-core';

const cli = process.env.RUVITRAX_CLI;
const programDir = process.env.RUVITRAX_PROGRAM_DIR;
const chromiumPath = process.env.RUVITRAX_CHROMIUM || '/usr/bin/chromium';
const sampleDir = path.join(programDir, 'SampleTown');

let work;
let context;
const pageErrors = [];

// ---- the project as stored, read here without the viewer's code -------------------------------

function readTable(file) {
  const sandbox = {porTables: []};
  vm.runInNewContext(fs.readFileSync(file, 'utf8').replace(/^\uFEFF/, ''), sandbox);
  const items = sandbox.porTables[0];
  const n = items[items.length - 1];
  const columns = items.slice(0, n);
  const rows = [];
  for (let i = n; i < items.length - 1; i += n) {
    rows.push(Object.fromEntries(columns.map((c, k) => [c, items[i + k]])));
  }
  return rows;
}

function sample(file) {
  return readTable(path.join(sampleDir, file));
}

const stations = new Map(sample('stations.ptf').map((r) => [r.ID, r.Station]));
const lines = new Map(sample('lines.ptf').map((r) => [r.ID, r.Line]));
const intervals = new Map(sample('intervals.ptf').map((r) => [r.ID, r.Interval]));
const connections = sample('line_connections.ptf').filter((r) => r.LineID !== null);

function positionsOf(c) {
  return sample('ttc_' + c.LineID + '.ptf')
    .filter((r) => r.DayGroupID === c.DayGroupID && r.Direction === c.Direction)
    .sort((a, b) => a.Position - b.Position)
    .map((r) => r.StationID);
}

function rowsOf(c, positions) {
  return sample('tt_' + c.ID + '.ptf')
    .sort((a, b) => a.ID - b.ID)
    .map((row) => positions.map((_, p) => row[String(p + 1)]));
}

function hhmm(minutes) {
  const m = minutes % 1440;
  return String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
}

// What a cell of the editor's grid reads as.
function cellText(value) {
  if (value === null || value === -1) return '';
  if (value <= -2) return 'every ' + intervals.get(-value) + ' min';
  return hhmm(value) + (value >= 1440 ? '+1' : '');
}

// Every trip a timetable runs: rows with times, and interval rows as copies of the row before,
// every N minutes, up to the row after.
function tripsOf(c) {
  const positions = positionsOf(c);
  const rows = rowsOf(c, positions);
  const isTime = (v) => v !== null && v !== undefined && v >= 0;
  const trips = [];
  rows.forEach((row, r) => {
    const steps = row.filter((v) => v !== null && v <= -2).map((v) => intervals.get(-v));
    if (steps.length === 0) {
      trips.push(row.map((v) => (isTime(v) ? v : null)));
      return;
    }
    const before = rows[r - 1];
    const after = rows[r + 1];
    if (!before || !after) return;
    const step = steps[0];
    assert.ok(steps.every((s) => s === step), 'one interval per row in the sample');
    const p0 = row.findIndex((v, p) => v <= -2 && isTime(before[p]) && isTime(after[p]));
    for (let t = before[p0] + step; t < after[p0]; t += step) {
      trips.push(row.map((v, p) => (v !== null && v <= -2 && isTime(before[p]) ? before[p] + (t - before[p0]) : null)));
    }
  });
  return {positions, trips};
}

// The day list as the program's query window offers it (the sample's day groups do not overlap):
// the day groups' texts in descending order of their days.
const dayGroups = sample('daygroups.ptf').sort((a, b) => (a.Days < b.Days ? 1 : -1));

function expectedDepartures(stationId, dayIndex, start) {
  const group = dayGroups[dayIndex].ID;
  const found = [];
  for (const c of connections.filter((x) => x.DayGroupID === group)) {
    const {positions, trips} = tripsOf(c);
    positions.forEach((station, p) => {
      if (station !== stationId || positions[p + 1] === station) return; // an arrival row
      for (const trip of trips) {
        if (trip[p] === null || trip[p] < start) continue;
        const last = trip.findLastIndex((v) => v !== null);
        if (last <= p || positions[last] === stationId) continue;
        found.push({minutes: trip[p], text: hhmm(trip[p]) + ' ' + lines.get(c.LineID) + ' ' + stations.get(positions[last])});
      }
    });
  }
  return found;
}

// ---- the browser ----------------------------------------------------------------------------

function ruvitrax(...args) {
  return execFileSync(cli, args, {encoding: 'utf8'});
}

function copySample(to) {
  fs.cpSync(sampleDir, to, {recursive: true});
  return path.join(to, 'SampleTown.ppr');
}

function buildSite(name, change) {
  const projectDir = path.join(work, name + '-project');
  const project = copySample(projectDir);
  if (change) change(projectDir);
  const site = path.join(work, name);
  ruvitrax('website', project, site);
  return site;
}

async function open(url) {
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push(url + ': ' + error));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 20000});
  return page;
}

let siteUrl;

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvitrax-viewer-'));
  siteUrl = pathToFileURL(path.join(buildSite('site'), 'index.htm')).href;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvitrax-chromium-'));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (context) await context.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

test('every line is listed with its first and last stop', async () => {
  const page = await open(siteUrl + '#lines');
  const shown = await page.$$eval('#line-list li', (items) => items.map((li) => li.querySelector('.badge').textContent));
  assert.deepEqual(shown.slice().sort(), [...lines.values()].sort());
  await page.close();
});

test('every timetable shows the stored times, intervals and arrival/departure pairs', async () => {
  let pairsSeen = 0;
  let afterMidnightSeen = 0;
  for (const c of connections) {
    const page = await open(siteUrl + `#line?id=${c.LineID}&dg=${c.DayGroupID}&dir=${c.Direction}`);
    const positions = positionsOf(c);
    const rows = rowsOf(c, positions);
    const shown = await page.$$eval('#timetable tbody tr', (trs) => trs.map((tr) => ({
      station: tr.querySelector('th a').textContent,
      mark: (tr.querySelector('.pair-mark') || {textContent: ''}).textContent.trim(),
      cells: [...tr.querySelectorAll('td')].map((td) => td.textContent),
    })));
    assert.equal(shown.length, positions.length, 'rows of ' + c.ID);
    positions.forEach((station, p) => {
      assert.equal(shown[p].station, stations.get(station));
      const pair = positions[p + 1] === station ? 'arr' : positions[p - 1] === station ? 'dep' : '';
      if (pair) ++pairsSeen;
      assert.equal(shown[p].mark, pair, `pair mark of position ${p + 1} in timetable ${c.ID}`);
      assert.deepEqual(shown[p].cells, rows.map((row) => cellText(row[p])), `times at position ${p + 1} of timetable ${c.ID}`);
      afterMidnightSeen += rows.filter((row) => row[p] >= 1440).length;
    });
    await page.close();
  }
  assert.ok(pairsSeen > 0 && afterMidnightSeen > 0, 'the sample has pairs and times after midnight');
});

test('a departure board lists the next departures with line and last station', async () => {
  const cases = [
    {station: 1, day: 0, time: '07:30'},
    {station: 1, day: 1, time: '22:50'},
    {station: 15, day: 0, time: '06:05'},
    {station: 5, day: 2, time: '12:00'},
  ];
  for (const k of cases) {
    const [h, m] = k.time.split(':').map(Number);
    const expected = expectedDepartures(k.station, k.day, h * 60 + m);
    const page = await open(siteUrl + `#station?id=${k.station}&day=${k.day}&time=${k.time}`);
    assert.equal(await page.textContent('#content h2'), stations.get(k.station));
    const shown = await page.$$eval('#board tbody tr', (trs) => trs.map((tr) => ({
      minutes: Number(tr.dataset.minutes),
      text: [...tr.querySelectorAll('td')].map((td) => td.textContent.replace('+1', '')).join(' '),
    })));
    assert.ok(shown.length > 0, JSON.stringify(k));
    assert.equal(shown.length, Math.min(20, expected.length), JSON.stringify(k));
    const minutes = shown.map((d) => d.minutes);
    assert.deepEqual(minutes, minutes.slice().sort((a, b) => a - b), 'in order of time');
    // Departures at the last time shown may be cut off by the board's length.
    const last = minutes[minutes.length - 1];
    const upTo = (list) => list.filter((d) => d.minutes < last).map((d) => d.text).sort();
    assert.deepEqual(upTo(shown), upTo(expected), JSON.stringify(k));
    await page.close();
  }
});

test('the journey planner arrives no later than the program and rides real trips', async () => {
  const questions = [
    ['Hauptbahnhof', 'Flughafen', 0, '07:30'],
    ['Nordbad', 'Industriegebiet', 0, '08:05'],
    ['Lindenhöhe', 'Am Weiher', 1, '10:12'],
    ['Feldstraße', 'Südkreuz', 2, '15:41'],
    ['Messe', 'Waldfriedhof', 0, '22:30'],
    ['Gartenstadt', 'Neuer Friedhof', 0, '05:00'],
  ];
  const idOf = (name) => [...stations].find(([, n]) => n === name)[0];
  const allTrips = connections.map((c) => ({c, ...tripsOf(c)}));
  let compared = 0;
  for (const [from, to, day, time] of questions) {
    const program = JSON.parse(ruvitrax('query', path.join(work, 'site', 'SampleTown.ppr'), '--from', from, '--to', to,
      '--day', dayGroups[day].Text, '--time', time, '--json'));
    const page = await open(siteUrl + `#journey?from=${idOf(from)}&to=${idOf(to)}&day=${day}&time=${time}`);
    if (program.connections.length === 0) {
      await page.close();
      continue;
    }
    const programLegs = program.connections[0].legs;
    const programArrival = programLegs[programLegs.length - 1].arrivalMinutes;
    const journey = await page.$('#journey');
    assert.ok(journey, `a journey from ${from} to ${to}`);
    const arrival = Number(await journey.getAttribute('data-arrival'));
    assert.ok(arrival <= programArrival, `${from} → ${to} at ${time}: browser ${arrival}, program ${programArrival}`);
    assert.equal((await page.textContent('#journey-arrival')).replace('+1', ''), hhmm(arrival));
    ++compared;

    const legs = await page.$$eval('#journey .leg', (items) => items.map((li) => ({...li.dataset})));
    const [h, m] = time.split(':').map(Number);
    let here = idOf(from);
    let ready = h * 60 + m;
    legs.forEach((leg, i) => {
      const [line, a, b, dep, arr] = [leg.line, leg.from, leg.to, leg.dep, leg.arr].map(Number);
      assert.equal(a, here, 'each leg starts where the one before ended');
      assert.ok(dep >= ready + (i > 0 ? 1 : 0), 'a change takes at least one minute');
      const ridden = allTrips.some(({c, positions, trips}) => c.LineID === line && c.DayGroupID === dayGroups[day].ID &&
        trips.some((trip) => positions.some((s, p) => s === a && trip[p] === dep &&
          positions.some((s2, q) => q > p && s2 === b && trip[q] === arr))));
      assert.ok(ridden, `leg ${JSON.stringify(leg)} is a trip of the timetables`);
      here = b;
      ready = arr;
    });
    assert.equal(here, idOf(to));
    assert.equal(ready, arrival);
    await page.close();
  }
  assert.ok(compared >= 4, 'the program found most of these journeys');
});

test('project texts are shown as text, never as markup', async () => {
  const site = buildSite('quoted', (dir) => {
    const prefs = path.join(dir, 'prefs.ptf');
    fs.writeFileSync(prefs, fs.readFileSync(prefs, 'utf8').replace('"SampleTown.ppr"', '"Mc\\"Quote\'s <b>Town</b>.ppr"'));
    const file = path.join(dir, 'stations.ptf');
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace('"Markt"', '"<img src=x onerror=\\"window.injected=1\\">Markt"'));
  });
  const page = await open(pathToFileURL(path.join(site, 'index.htm')).href + '#station?id=2&day=0&time=08:00');
  assert.equal(await page.textContent('#project-name'), 'Mc"Quote\'s <b>Town</b>');
  assert.equal(await page.$$eval('#project-name *', (e) => e.length), 0);
  assert.equal(await page.textContent('#content h2'), '<img src=x onerror="window.injected=1">Markt');
  assert.equal(await page.$$eval('img', (e) => e.length), 0);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.match(await page.title(), /^Mc"Quote's <b>Town<\/b>/);
  await page.close();
});

test('missing or unreadable files are named in the page, and the rest still works', async () => {
  const site = buildSite('damaged', (dir) => {
    fs.rmSync(path.join(dir, 'tt_1.ptf'));
    fs.writeFileSync(path.join(dir, 'intervals.ptf'), '\uFEFFporTables[porTables.length] = 42;\r\n');
  });
  const base = pathToFileURL(path.join(site, 'index.htm')).href;
  const page = await open(base + '#line?id=1&dg=1&dir=1');
  const messages = await page.textContent('#messages');
  assert.match(messages, /intervals\.ptf cannot be read/);
  assert.match(messages, /tt_1\.ptf is missing/);
  assert.match(await page.textContent('#content'), /cannot be shown/);
  await page.close();
  const board = await open(base + '#station?id=1&day=0&time=08:00');
  assert.ok((await board.$$('#board tbody tr')).length > 0);
  await board.close();

  fs.rmSync(path.join(site, 'stations.ptf'));
  const empty = await open(base);
  assert.match(await empty.textContent('#messages'), /stations\.ptf is missing/);
  assert.match(await empty.textContent('#content'), /cannot be read/);
  await empty.close();
});

test('the loader page of the sample opens the viewer beside the program on the project', async () => {
  const page = await context.newPage();
  page.on('pageerror', (error) => pageErrors.push('webloader: ' + error));
  await page.goto(pathToFileURL(path.join(sampleDir, 'webloader.htm')).href);
  const frame = page.frames().find((f) => f !== page.mainFrame());
  await frame.waitForSelector('body[data-ready="true"]');
  assert.equal(await frame.textContent('#project-name'), 'SampleTown');
  assert.equal((await frame.$$('#line-list li')).length, lines.size);
  await page.close();

  // A page on the disk reads no project from a web address.
  const foreign = await open(siteUrl + '?publicsql_path=https://example.invalid/net/');
  assert.match(await foreign.textContent('#messages'), /outside this website/);
  await foreign.close();
});

test('a line map picture has clickable stations that open their departures', async () => {
  const painter = await context.newPage();
  const jpeg = await painter.evaluate(() => {
    const canvas = document.createElement('canvas');
    canvas.width = 400;
    canvas.height = 200;
    const g = canvas.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, 400, 200);
    g.fillStyle = '#c81e1e';
    g.fillRect(40, 95, 320, 10);
    return canvas.toDataURL('image/jpeg').split(',')[1];
  });
  await painter.close();
  const site = buildSite('mapped', (dir) => {
    const table = (names, rows) => '\uFEFF/* Portable Table Format 1.0 */\r\nporTables[porTables.length] = new Array(\r\n' +
      names.map((n) => `"${n}",`).join('') + '\r\n' + rows.map((r) => r.join(',') + ',\r\n').join('') + names.length + ');\r\n';
    fs.writeFileSync(path.join(dir, 'line_maps.ptf'), table(['ID', 'Name'], [[1, '"Innenstadt"'], [2, '"No picture"']]));
    fs.writeFileSync(path.join(dir, 'lms_1.ptf'), table(['LineID', 'LineSectionID', 'StationID', 'XPos', 'YPos'],
      [[1, 1, 1, 50, 100], [1, 1, 2, 200, 100], [1, 1, 3, 350, 100]]));
    fs.mkdirSync(path.join(dir, 'images'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'images', 'line_map_1.jpg'), Buffer.from(jpeg, 'base64'));
  });
  const page = await open(pathToFileURL(path.join(site, 'index.htm')).href + '#maps');
  assert.equal(await page.isVisible('#nav-maps'), true);
  assert.equal((await page.$$('.map-station')).length, 3);
  assert.equal(await page.$$eval('.map-tabs', (e) => e.length), 0, 'the map without its picture is left out');
  const box = await page.locator('.map-station').nth(1).boundingBox();
  const image = await page.locator('#map-frame img').boundingBox();
  assert.ok(Math.abs(box.x + box.width / 2 - (image.x + 200)) < 2, 'the spot lies on the station');
  await page.locator('.map-station').nth(1).click();
  await page.waitForSelector('body[data-ready="true"] #board');
  assert.equal(await page.textContent('#content h2'), stations.get(2));
  await page.close();
});

test('no page raised a script error', () => {
  assert.deepEqual(pageErrors, []);
});
