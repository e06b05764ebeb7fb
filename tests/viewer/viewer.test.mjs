// The web viewer in a real Chromium, on websites that `ruvitrax website` builds from the sample
// project: what a passenger reads must match the stored timetables and the program's planner.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import {
  buildSite, connections, dayGroups, hhmm, idOf, intervals, launch, lines, open as openPage, positionsOf,
  checkLegs, paintedPicture, rowsOf, ruvitrax, sampleDir, siteUrl as urlOf, stations, tableFile, tripsAround, workFolder,
} from './support.mjs';

let work;
let context;
let closeBrowser;
const pageErrors = [];

// What a cell of the editor's grid reads as.
function cellText(value) {
  if (value === null || value === -1) return '';
  if (value <= -2) return 'every ' + intervals.get(-value) + ' min';
  return hhmm(value) + (value >= 1440 ? '+1' : '');
}

// The departures a board should show: every trip of the day and of the days around it that
// gets on at the station within a day from `start` and goes on; a trip back to where it started
// (a circular line) names the next stop.
function expectedDepartures(stationId, dayIndex, start) {
  const found = [];
  for (const {c, positions, times, offset} of tripsAround(dayIndex)) {
    positions.forEach((station, p) => {
      if (station !== stationId || positions[p + 1] === station) return; // an arrival row
      const t = times[p];
      if (t === null || t < start || t > start + 1440) return;
      const last = times.findLastIndex((v) => v !== null);
      if (last <= p) return;
      const towards = positions[last];
      const via = towards === stationId ? ' (circle via ' + stations.get(positions.slice(p + 1).find((s, k) => times[p + 1 + k] !== null && s !== stationId)) + ')' : '';
      found.push({minutes: t, offset, circular: via !== '', text: hhmm(t) + ' ' + lines.get(c.LineID) + ' ' + stations.get(towards) + via});
    });
  }
  return found;
}

// ---- the browser ----------------------------------------------------------------------------

function buildSiteHere(name, change) {
  return buildSite(work, name, change);
}

async function open(url, consoleErrors) {
  return openPage(context, url, pageErrors, consoleErrors);
}

let siteUrl;

before(async () => {
  work = workFolder();
  siteUrl = urlOf(buildSiteHere('site'));
  ({context, close: closeBrowser} = await launch());
});

after(async () => {
  if (closeBrowser) await closeBrowser();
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

test('a departure board lists the next departures of the day and the days around it', async () => {
  const cases = [
    {station: 1, day: 0, time: '07:30'},
    {station: 1, day: 1, time: '22:50'},
    {station: 15, day: 0, time: '06:05'},
    {station: 5, day: 2, time: '12:00'},
    // The circular line R starts and ends at Hauptbahnhof.
    {station: 1, day: 0, time: '07:00', circular: true},
    // Friday's night trips still run after midnight on Saturday.
    {station: 1, day: 1, time: '00:00', offset: -1440},
    // Late on Sunday the board goes on into Monday morning.
    {station: 7, day: 2, time: '23:20', offset: 1440},
  ];
  for (const k of cases) {
    const [h, m] = k.time.split(':').map(Number);
    const expected = expectedDepartures(k.station, k.day, h * 60 + m);
    const page = await open(siteUrl + `#station?id=${k.station}&day=${k.day}&time=${k.time}`);
    assert.equal(await page.textContent('#content h2'), stations.get(k.station));
    const shown = await page.$$eval('#board tbody tr', (trs) => trs.map((tr) => ({
      minutes: Number(tr.dataset.minutes),
      text: [...tr.querySelectorAll('td')].map((td) => td.textContent.replace(/\+\d$/, '')).join(' '),
      nextDay: tr.querySelector('td').textContent.endsWith('+1'),
    })));
    assert.ok(shown.length > 0, JSON.stringify(k));
    assert.equal(shown.length, Math.min(20, expected.length), JSON.stringify(k));
    const minutes = shown.map((d) => d.minutes);
    assert.deepEqual(minutes, minutes.slice().sort((a, b) => a - b), 'in order of time');
    assert.deepEqual(shown.map((d) => d.nextDay), minutes.map((t) => t >= 1440), 'times of the next day are marked +1');
    // Departures at the last time shown may be cut off by the board's length.
    const last = minutes[minutes.length - 1];
    const upTo = (list) => list.filter((d) => d.minutes < last).map((d) => d.text).sort();
    assert.deepEqual(upTo(shown), upTo(expected), JSON.stringify(k));
    const kinds = expected.filter((d) => d.minutes < last);
    if (k.circular) assert.ok(kinds.some((d) => d.circular), 'the case shows the circular line');
    if (k.offset) assert.ok(kinds.some((d) => d.offset === k.offset), 'the case shows trips of the day ' + (k.offset < 0 ? 'before' : 'after'));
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
    assert.equal((await page.textContent('#journey-arrival')).replace(/\+\d$/, ''), hhmm(arrival));
    ++compared;
    const legs = await page.$$eval('#journey .leg', (items) => items.map((li) => ({...li.dataset})));
    const [h, m] = time.split(':').map(Number);
    checkLegs(legs, idOf(from), idOf(to), h * 60 + m, day, arrival, `${from} → ${to} at ${time}`);
    await page.close();
  }
  assert.ok(compared >= 4, 'the program found most of these journeys');
});

test('project texts are shown as text, never as markup', async () => {
  const site = buildSiteHere('quoted', (dir) => {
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
  assert.match(await page.title(), / – Mc"Quote's <b>Town<\/b>$/);
  await page.close();
});

test('missing or unreadable files are named in the page, and the rest still works', async () => {
  const site = buildSiteHere('damaged', (dir) => {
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
  const jpeg = await paintedPicture(context, 400, 200, 'image/jpeg', '#fff', [[40, 95, 320, 10]]);
  const site = buildSiteHere('mapped', (dir) => {
    const table = tableFile;
    fs.writeFileSync(path.join(dir, 'line_maps.ptf'), table(['ID', 'Name'], [[1, '"Innenstadt"'], [2, '"No picture"']]));
    fs.writeFileSync(path.join(dir, 'lms_1.ptf'), table(['LineID', 'LineSectionID', 'StationID', 'XPos', 'YPos'],
      [[1, 1, 1, 50, 100], [1, 1, 2, 200, 100], [1, 1, 3, 350, 100]]));
    fs.mkdirSync(path.join(dir, 'images'), { recursive: true });
    fs.writeFileSync(path.join(dir, 'images', 'line_map_1.jpg'), jpeg);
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

test('a published site loads without an error on the browser console, with and without maps', async () => {
  const plain = buildSiteHere('plain', (dir) => {
    for (const name of fs.readdirSync(dir)) {
      if (/^(line_map|lms_|lmisp_|lmimsp_)/.test(name)) fs.rmSync(path.join(dir, name));
    }
    fs.rmSync(path.join(dir, 'images'), {recursive: true, force: true});
  });
  const pages = ['#lines', '#line?id=3', '#stations', '#station?id=1&day=0&time=07:00',
    '#journey?from=3&to=4&day=0&time=20:43'];
  for (const [url, withMaps] of [[siteUrl, true], [urlOf(plain), false]]) {
    const consoleErrors = [];
    for (const hash of withMaps ? [...pages, '#maps?day=0&time=07:00'] : pages) {
      const page = await open(url + hash, consoleErrors);
      assert.equal(await page.isVisible('#nav-maps'), withMaps);
      assert.equal(await page.isVisible('#messages'), false, hash);
      await page.close();
    }
    assert.deepEqual(consoleErrors, []);
  }
});

test('long station names wrap inside their column, and lines named "Line N" are not called "Line Line N"', async () => {
  const long = 'Donaudampfschifffahrtsgesellschaftskapitänswitwenrentenkasse';
  const site = buildSiteHere('long', (dir) => {
    for (const [file, from, to] of [['stations.ptf', '"Lindenhöhe"', `"${long}"`], ['lines.ptf', '"R"', '"Line R"']]) {
      const p = path.join(dir, file);
      fs.writeFileSync(p, fs.readFileSync(p, 'utf8').replace(from, to));
    }
  });
  const phone = await context.newPage();
  await phone.setViewportSize({width: 390, height: 844});
  phone.on('pageerror', (error) => pageErrors.push('phone: ' + error));
  const inside = async (selector) => phone.$$eval(selector, (cells, name) => cells.filter((c) => c.textContent.includes(name))
    .map((c) => {
      const cell = c.getBoundingClientRect();
      const text = document.createRange();
      text.selectNodeContents(c);
      const r = text.getBoundingClientRect();
      return r.left >= cell.left - 1 && r.right <= cell.right + 1;
    }), long);
  // The timetable scrolls sideways in its own box; the other pages fit the phone's width.
  for (const [hash, selector, fitsScreen] of [
    ['#station?id=1&day=0&time=07:00', '#board td', true],
    ['#line?id=1&dg=1&dir=1', '#timetable th', false],
    ['#stations', '#station-list li > a', true],
    ['#journey?from=1&to=8&day=0&time=07:00', '.leg-times', true],
  ]) {
    await phone.goto(urlOf(site) + hash);
    await phone.waitForSelector('body[data-ready="true"]');
    const cells = await inside(selector);
    assert.ok(cells.length > 0, hash + ' shows the long name');
    assert.ok(cells.every((fits) => fits), hash + ': the long name stays in its column');
    if (fitsScreen) assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= 390), hash + ': the page fits the screen');
  }
  await phone.goto(urlOf(site) + '#line?id=3');
  await phone.waitForSelector('body[data-ready="true"]');
  assert.equal((await phone.textContent('#content h2')).trim(), 'Line R');
  assert.equal(await phone.getAttribute('#content h2 .badge', 'title'), 'Line R');
  assert.match(await phone.title(), /^Line R – /);
  await phone.goto(urlOf(site) + '#line?id=1');
  await phone.waitForSelector('body[data-ready="true"]');
  assert.equal((await phone.textContent('#content h2')).replace(/\s+/g, ' ').trim(), 'Line 1');
  await phone.close();
});

test('a followed link moves the focus to the new page\'s heading, each page has its own title', async () => {
  const page = await open(siteUrl + '#lines');
  assert.equal(await page.getAttribute('#content', 'aria-live'), null, 'the page content is no live region');
  assert.match(await page.title(), /^Lines – SampleTown$/);
  await page.click('#line-list a >> nth=0');
  await page.waitForSelector('body[data-ready="true"] #timetable');
  assert.equal(await page.evaluate(() => document.activeElement === document.querySelector('#content h2')), true);
  assert.match(await page.title(), /^Line \S+ – SampleTown$/);
  await page.click('#timetable tbody th a >> nth=0');
  await page.waitForSelector('body[data-ready="true"] #board');
  const station = (await page.textContent('#content h2')).trim();
  assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.tagName), 'H2');
  assert.equal(await page.title(), station + ' – SampleTown');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.querySelector('#content').contains(document.activeElement)), true,
    'the keyboard goes on from the new page');
  await page.close();
});

test('line badges take the text colour with the better contrast', async () => {
  const page = await open(siteUrl + '#lines');
  const badges = await page.$$eval('#line-list .badge', (items) => items.map((b) => {
    const style = getComputedStyle(b);
    return {name: b.textContent, text: style.color, back: style.backgroundColor};
  }));
  const rgb = (text) => text.match(/\d+/g).slice(0, 3).map(Number);
  const luminance = ([r, g, b]) => [r, g, b].map((v) => {
    const x = v / 255;
    return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
  }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  assert.equal(badges.length, lines.size);
  for (const badge of badges) {
    const back = rgb(badge.back);
    const used = contrast(rgb(badge.text), back);
    const other = Math.max(contrast([255, 255, 255], back), contrast([0, 0, 0], back));
    assert.ok(used >= other - 0.01, `line ${badge.name}: ${used.toFixed(2)}:1 where ${other.toFixed(2)}:1 was possible`);
  }
  const r = badges.find((b) => b.name === 'R');
  assert.ok(contrast(rgb(r.text), rgb(r.back)) > 4.5, 'line R reads at 4.5:1 or better');
  await page.close();
});

test('no page raised a script error', () => {
  assert.deepEqual(pageErrors, []);
});
