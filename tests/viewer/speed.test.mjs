// How fast the web viewer answers on a region of 2,000 stations, 200 lines and 6 trips an hour,
// published with `ruvitrax website`, from file:// in Chromium: the time from asking until the
// page is ready (performance.now()). The figures are printed, not judged here: timing on a
// shared machine is no test. What is checked is that each measured page showed a real answer.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {launch, readTable, ruvitrax, siteUrl, workFolder} from './support.mjs';

let work;
let site;
let browser;
let stationIds;
const pageErrors = [];

before(async () => {
  work = workFolder();
  const project = path.join(work, 'region', 'Region.ppr');
  ruvitrax('generate', '--stations', '2000', '--lines', '200', '--trips-per-hour', '6', '--seed', '1', project);
  site = path.join(work, 'site');
  ruvitrax('website', project, site);
  stationIds = readTable(path.join(site, 'stations.ptf')).map((r) => r.ID);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

// A copy of the site as one without its day files and file list (made by hand or by an older
// program): the viewer reads the timetables themselves.
function withoutDayFiles() {
  const copy = path.join(work, 'raw');
  fs.cpSync(site, copy, {recursive: true});
  for (const name of fs.readdirSync(copy)) {
    if (/^rv_days_\d+\.js$/.test(name)) fs.rmSync(path.join(copy, name));
  }
  fs.writeFileSync(path.join(copy, 'rv_site.js'), 'var rvSite = null;\r\n');
  return copy;
}

// Milliseconds from the page's start until it was first ready.
async function fresh(url) {
  const page = await browser.context.newPage();
  page.on('pageerror', (error) => pageErrors.push(url + ': ' + error));
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 120000});
  const ms = await page.evaluate(() => performance.getEntriesByName('rv-ready')[0].startTime);
  return {page, ms};
}

// Milliseconds from asking for another page by its address until it is ready.
async function timed(page, hash) {
  const start = await page.evaluate((h) => {
    document.body.dataset.ready = 'pending';
    const t = performance.now();
    location.hash = h;
    return t;
  }, hash);
  await page.waitForSelector('body[data-ready="true"]', {timeout: 120000});
  return page.evaluate((t) => {
    const marks = performance.getEntriesByName('rv-ready');
    return marks[marks.length - 1].startTime - t;
  }, start);
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const format = (ms) => ms.toFixed(0) + ' ms';

async function measure(url) {
  const pick = (k) => stationIds[(k * 397) % stationIds.length];
  const first = await fresh(url + '#lines');
  const boards = [];
  for (let k = 0; k < 8; ++k) {
    boards.push(await timed(first.page, `#station?id=${pick(k)}&day=0&time=08:00`));
    assert.ok(await first.page.$('#board tbody tr'), 'a departure board with departures');
  }
  const plans = [];
  let found = 0;
  for (let k = 0; k < 8; ++k) {
    plans.push(await timed(first.page, `#journey?from=${pick(k + 10)}&to=${pick(k + 20)}&day=0&time=08:00`));
    if (await first.page.$('#journey')) ++found;
  }
  assert.ok(found >= 6, 'the planner found journeys: ' + found);
  await first.page.close();
  const freshPlan = await fresh(url + `#journey?from=${pick(30)}&to=${pick(31)}&day=0&time=08:00`);
  assert.ok(await freshPlan.page.$('#journey'), 'a journey on a fresh page');
  await freshPlan.page.close();
  const freshBoard = await fresh(url + `#station?id=${pick(32)}&day=0&time=08:00`);
  await freshBoard.page.close();
  return {
    'first page': format(first.ms),
    'first departure board': format(boards[0]),
    'further departure boards (median, max)': format(median(boards.slice(1))) + ', ' + format(Math.max(...boards.slice(1))),
    'first planner answer': format(plans[0]),
    'further planner answers (median, max)': format(median(plans.slice(1))) + ', ' + format(Math.max(...plans.slice(1))),
    'departure board on a fresh page': format(freshBoard.ms),
    'planner answer on a fresh page': format(freshPlan.ms),
  };
}

test('the figures on the 2,000-station site, with its day files and from the timetables alone', async () => {
  const published = await measure(siteUrl(site));
  const raw = await measure(siteUrl(withoutDayFiles()));
  console.log('2,000 stations, 200 lines, 6 trips an hour, from file:// (ms until the page is ready):');
  for (const key of Object.keys(published)) console.log(`  ${key.padEnd(40)} ${published[key].padStart(14)}   without day files: ${raw[key]}`);
});

test('no page raised a script error', () => {
  assert.deepEqual(pageErrors, []);
});
