// What the viewer tests share: the sample project as stored, read here without the viewer's
// code; websites that `ruvitrax website` builds from it; and Debian's Chromium.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import vm from 'node:vm';
import {chromium} from 'playwright-core';

export const cli = process.env.RUVITRAX_CLI;
export const programDir = process.env.RUVITRAX_PROGRAM_DIR;
const chromiumPath = process.env.RUVITRAX_CHROMIUM || '/usr/bin/chromium';
export const sampleDir = path.join(programDir, 'SampleTown');
export const DAY = 1440;

// ---- the project as stored ---------------------------------------------------------------------

export function readTable(file) {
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

export function sample(file) {
  return readTable(path.join(sampleDir, file));
}

export const stations = new Map(sample('stations.ptf').map((r) => [r.ID, r.Station]));
export const lines = new Map(sample('lines.ptf').map((r) => [r.ID, r.Line]));
export const intervals = new Map(sample('intervals.ptf').map((r) => [r.ID, r.Interval]));
export const connections = sample('line_connections.ptf').filter((r) => r.LineID !== null);

export function idOf(name) {
  return [...stations].find(([, n]) => n === name)[0];
}

export function positionsOf(c) {
  return sample('ttc_' + c.LineID + '.ptf')
    .filter((r) => r.DayGroupID === c.DayGroupID && r.Direction === c.Direction)
    .sort((a, b) => a.Position - b.Position)
    .map((r) => r.StationID);
}

export function rowsOf(c, positions) {
  return sample('tt_' + c.ID + '.ptf')
    .sort((a, b) => a.ID - b.ID)
    .map((row) => positions.map((_, p) => row[String(p + 1)]));
}

export function hhmm(minutes) {
  const m = minutes % DAY;
  return String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
}

// Every trip a timetable runs: rows with times, and interval rows as copies of the row before,
// every N minutes, up to the row after.
export function tripsOf(c) {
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
export const dayGroups = sample('daygroups.ptf').sort((a, b) => (a.Days < b.Days ? 1 : -1));

// The day groups running on a weekday (Monday 0).
function groupsOn(weekday) {
  return dayGroups.filter((g) => g.Days[weekday] === '1').map((g) => g.ID);
}

// The trips of a day of the day list and of the days around it, each with its times on the
// asked day's clock: a group of several days is followed by the day after its first day and
// preceded by the day before its last.
export function tripsAround(dayIndex) {
  const days = dayGroups[dayIndex].Days;
  const around = [
    [groupsOn((days.lastIndexOf('1') + 6) % 7), -DAY],
    [[dayGroups[dayIndex].ID], 0],
    [groupsOn((days.indexOf('1') + 1) % 7), DAY],
  ];
  const found = [];
  for (const [groups, offset] of around) {
    for (const c of connections.filter((x) => groups.includes(x.DayGroupID))) {
      const {positions, trips} = tripsOf(c);
      for (const trip of trips) {
        found.push({c, positions, offset, times: trip.map((t) => (t === null ? null : t + offset))});
      }
    }
  }
  return found;
}

// ---- the program and the browser ---------------------------------------------------------------

export function ruvitrax(...args) {
  return execFileSync(cli, args, {encoding: 'utf8', maxBuffer: 64 << 20});
}

export function workFolder() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'ruvitrax-viewer-'));
}

// A website of a copy of the sample, changed by `change(projectDir)` before it is published.
export function buildSite(work, name, change) {
  const projectDir = path.join(work, name + '-project');
  fs.cpSync(sampleDir, projectDir, {recursive: true});
  if (change) change(projectDir);
  const site = path.join(work, name);
  ruvitrax('website', path.join(projectDir, 'SampleTown.ppr'), site);
  return site;
}

export function siteUrl(site) {
  return pathToFileURL(path.join(site, 'index.htm')).href;
}

// A table file as the program writes it.
export function tableFile(names, rows) {
  return '\uFEFF/* Portable Table Format 1.0 */\r\nporTables[porTables.length] = new Array(\r\n' +
    names.map((n) => `"${n}",`).join('') + '\r\n' + rows.map((r) => r.join(',') + ',\r\n').join('') + names.length + ');\r\n';
}

export async function launch(options) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ruvitrax-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    ...options,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {context, close};
}

// A picture painted by the browser: red bars [x, y, width, height] on a background (none:
// transparent), as the bytes of an image of `type` ('image/jpeg', 'image/png').
export async function paintedPicture(context, width, height, type, background, bars) {
  const painter = await context.newPage();
  const data = await painter.evaluate(([w, h, t, back, rects]) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const g = canvas.getContext('2d');
    if (back) {
      g.fillStyle = back;
      g.fillRect(0, 0, w, h);
    }
    g.fillStyle = '#c81e1e';
    for (const r of rects) g.fillRect(...r);
    return canvas.toDataURL(t).split(',')[1];
  }, [width, height, type, background, bars]);
  await painter.close();
  return Buffer.from(data, 'base64');
}

// Opens a page and waits until the viewer has shown it; script errors are collected in
// `problems`, and errors the browser reports on its console (a file that could not be loaded)
// in `consoleErrors` when given.
export async function open(context, url, problems, consoleErrors) {
  const page = await context.newPage();
  page.on('pageerror', (error) => problems.push(url + ': ' + error));
  if (consoleErrors) {
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(url + ': ' + message.text());
    });
  }
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 30000});
  return page;
}

// Shows another page of the viewer by its address and waits until it is ready.
export async function go(page, hash) {
  await page.evaluate((h) => {
    document.body.dataset.ready = 'pending';
    location.hash = h;
  }, hash);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 30000});
}

// Checks that the journey's legs are trips of the day's timetables or `walks` ([from, to,
// minutes]), each change at one station taking at least a minute, from `from` at `start` on to
// `to`.
export function checkLegs(legs, from, to, start, dayIndex, arrival, what, walks = []) {
  const trips = tripsAround(dayIndex);
  let here = from;
  let ready = start;
  legs.forEach((leg, i) => {
    const [line, a, b, dep, arr] = [leg.line, leg.from, leg.to, leg.dep, leg.arr].map(Number);
    assert.equal(a, here, what + ': each leg starts where the one before ended');
    const walking = leg.walk === 'true';
    const change = i > 0 && !walking && legs[i - 1].walk !== 'true';
    assert.ok(dep >= ready + (change ? 1 : 0), what + ': a change at one station takes at least one minute');
    const ridden = walking
      ? walks.some(([f, t, m]) => f === a && t === b && m === arr - dep)
      : trips.some(({c, positions, times}) => c.LineID === line &&
        positions.some((s, p) => s === a && times[p] === dep && positions.some((s2, q) => q > p && s2 === b && times[q] === arr)));
    assert.ok(ridden, `${what}: leg ${JSON.stringify(leg)} is a trip of the timetables or a walk`);
    here = b;
    ready = arr;
  });
  assert.equal(here, to, what + ': the last leg ends at the destination');
  assert.equal(ready, arrival, what + ': the last leg arrives when the journey does');
}
