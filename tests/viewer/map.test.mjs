// The line map page of the web viewer in a real Chromium, on the published sample and its map:
// fitted to a phone, moved and zoomed, stations marked, and the day's vehicles moving along the
// drawn lines.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {DAY, buildSite, go, launch, lines, open, paintedPicture, sample, siteUrl, stations, tripsAround, workFolder} from './support.mjs';

let work;
let site;
let browser;
const pageErrors = [];

// The sample's map: its size, the places of each line's stations and its drawn sections.
const mapPrefs = sample('line_map_prefs.ptf').find((r) => r.LineMapID === 1);
const places = new Map();
for (const r of sample('lms_1.ptf')) {
  if (!places.has(r.LineID)) places.set(r.LineID, new Map());
  if (!places.get(r.LineID).has(r.StationID)) places.get(r.LineID).set(r.StationID, {x: r.XPos, y: r.YPos});
}
const sections = sample('line_map_line_sections.ptf').filter((r) => r.LineMapID === 1);

function distanceToSection(p, s) {
  const [dx, dy] = [s.EndX - s.StartX, s.EndY - s.StartY];
  const t = Math.max(0, Math.min(1, ((p.x - s.StartX) * dx + (p.y - s.StartY) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(s.StartX + t * dx - p.x, s.StartY + t * dy - p.y);
}

before(async () => {
  work = workFolder();
  site = buildSite(work, 'site');
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (work) fs.rmSync(work, {recursive: true, force: true});
});

test('on a phone the map fits the screen, is moved and zoomed by drag, buttons and pinch, and shows its stations', async () => {
  const page = await browser.context.newPage();
  page.on('pageerror', (error) => pageErrors.push('phone: ' + error));
  await page.setViewportSize({width: 390, height: 844});
  await page.goto(siteUrl(site) + '#maps?day=0&time=07:00');
  await page.waitForSelector('body[data-ready="true"] #map-frame img');
  await page.waitForFunction(() => {
    const view = document.querySelector('#map-view');
    return document.querySelector('#map-frame img').getBoundingClientRect().width > 0 && (!view || view.dataset.scale !== undefined);
  });
  const image = () => page.locator('#map-frame img').boundingBox();
  const fitted = await image();
  assert.ok(fitted.width <= 390 && fitted.width >= 300, `the ${mapPrefs.Width}-px map is ${fitted.width} px wide on a 390-px screen`);
  const view = await page.locator('#map-view').boundingBox();
  assert.ok(Math.abs(fitted.height / fitted.width - mapPrefs.Height / mapPrefs.Width) < 0.01, 'in its proportions');
  assert.ok(view.height <= fitted.height + 1, 'without empty space below');

  // The stations that can be tapped are marked without a mouse over them.
  const marks = await page.$$eval('.map-station', (spots) => spots.map((s) => {
    const style = getComputedStyle(s);
    const r = s.getBoundingClientRect();
    return {border: parseFloat(style.borderTopWidth) * r.width / s.offsetWidth, colour: style.borderTopColor, width: r.width};
  }));
  assert.ok(marks.length > 20);
  for (const mark of marks) {
    assert.ok(mark.border >= 1 && !/rgba\(.*, 0\)$/.test(mark.colour) && mark.colour !== 'transparent', JSON.stringify(mark));
    assert.ok(mark.width >= 9, 'a mark is big enough to see: ' + mark.width);
  }

  await page.click('#zoom-in');
  const zoomed = await image();
  assert.ok(Math.abs(zoomed.width / fitted.width - 1.5) < 0.02, `zoom in: ${fitted.width} → ${zoomed.width}`);
  await page.mouse.move(view.x + 200, view.y + 100);
  await page.mouse.down();
  await page.mouse.move(view.x + 180, view.y + 85, {steps: 5});
  await page.mouse.move(view.x + 160, view.y + 70, {steps: 5});
  await page.mouse.up();
  const dragged = await image();
  assert.ok(Math.abs(dragged.x - (zoomed.x - 40)) < 2 && Math.abs(dragged.y - (zoomed.y - 30)) < 2,
    `a drag moves the map: ${JSON.stringify([zoomed.x, zoomed.y])} → ${JSON.stringify([dragged.x, dragged.y])}`);
  assert.equal(await page.evaluate(() => location.hash.startsWith('#maps')), true, 'a drag follows no link');

  // Two fingers spreading apart zoom in.
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 2});
  const [cx, cy] = [view.x + view.width / 2, view.y + view.height / 2];
  const fingers = (d) => [{x: cx - d, y: cy, id: 1}, {x: cx + d, y: cy, id: 2}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(30)});
  for (const d of [40, 50, 60]) await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: fingers(d)});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  const pinched = await image();
  assert.ok(Math.abs(pinched.width / dragged.width - 2) < 0.05, `a pinch zooms: ${dragged.width} → ${pinched.width}`);

  await page.click('#zoom-fit');
  assert.ok(Math.abs((await image()).width - fitted.width) < 1, 'Fit shows the whole map again');

  // A tap on a station opens its departures.
  // (one that no vehicle stands on)
  const spot = await page.$$eval('.map-station', (spots) => spots.map((s) => s.getBoundingClientRect())
    .map((r) => ({x: r.x + r.width / 2, y: r.y + r.height / 2}))
    .find((c) => document.elementFromPoint(c.x, c.y).classList.contains('map-station')));
  const finger = [{x: spot.x, y: spot.y, id: 1}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: finger});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await page.waitForSelector('body[data-ready="true"] #board');
  assert.ok(stations.has(Number(new URLSearchParams(await page.evaluate(() => location.hash.split('?')[1])).get('id'))));
  await page.close();
});

// The trips of lines on the map that run at a time, each between the stations it runs between.
function runningAt(minutes) {
  const running = [];
  for (const trip of tripsAround(0)) {
    const line = places.get(trip.c.LineID);
    if (!line) continue;
    const served = trip.times.map((t, p) => ({t, station: trip.positions[p]})).filter((s) => s.t !== null);
    if (minutes < served[0].t || minutes > served[served.length - 1].t) continue;
    let i = 0;
    while (i + 1 < served.length && served[i + 1].t <= minutes) ++i;
    const standing = served[i].t >= minutes || i + 1 === served.length;
    const [from, to] = [served[i].station, standing ? served[i].station : served[i + 1].station];
    if (line.has(from) && line.has(to)) running.push({line: trip.c.LineID, from, to});
  }
  return running;
}

test('the vehicles of the day move along the drawn lines; a click shows the trip; play and pause', async () => {
  const page = await open(browser.context, siteUrl(site) + '#maps?day=0&time=07:03', pageErrors);
  const at = 7 * 60 + 3;
  const vehicles = () => page.$$eval('.vehicle', (items) => items.map((v) => ({...v.dataset, label: v.getAttribute('aria-label')})));
  const shown = await vehicles();
  const expected = runningAt(at);
  const key = (v) => `${v.line}:${v.from}:${v.to}`;
  assert.ok(expected.length >= 10, 'many trips run at 07:03 on working days');
  assert.deepEqual(shown.map(key).sort(), expected.map(key).sort(), 'one vehicle per running trip');
  for (const v of shown) {
    const p = {x: Number(v.x), y: Number(v.y)};
    const a = places.get(Number(v.line)).get(Number(v.from));
    const b = places.get(Number(v.line)).get(Number(v.to));
    assert.ok(p.x >= Math.min(a.x, b.x) - 1 && p.x <= Math.max(a.x, b.x) + 1 && p.y >= Math.min(a.y, b.y) - 1 && p.y <= Math.max(a.y, b.y) + 1,
      `between its stations: ${JSON.stringify(v)}`);
    const onLine = Math.min(...sections.filter((s) => s.LineID === Number(v.line)).map((s) => distanceToSection(p, s)));
    assert.ok(onLine < 1.5, `on the drawn line ${v.line}: ${onLine.toFixed(2)} px off (${JSON.stringify(v)})`);
    assert.match(v.label, new RegExp('^Line ' + lines.get(Number(v.line)) + ' towards '));
  }

  // A click shows the trip with its stops and times.
  const picked = page.locator('.vehicle').first();
  const line = Number(await picked.getAttribute('data-line'));
  await picked.click();
  await page.waitForSelector('#vehicle-trip:not([hidden])');
  assert.equal(await page.textContent('#vehicle-trip h3 .badge'), lines.get(line));
  const stops = await page.$$eval('#vehicle-trip .trip-stops li', (items) => items.map((li) => li.textContent));
  assert.ok(stops.length >= 2 && stops.every((s) => /^\d\d:\d\d(\+1)? \S/.test(s)), JSON.stringify(stops));
  assert.ok(stops.some((s) => s.includes(stations.get(Number(shown[0].from)))), 'the trip passes where its vehicle is');

  // Play runs the clock at a minute per second; pause stops it.
  const clock = () => page.$eval('#map-view', (v) => Number(v.dataset.minutes));
  const before = await clock();
  assert.equal(before, at);
  const firstPlaces = JSON.stringify((await vehicles()).map((v) => [v.x, v.y]));
  await page.click('#vehicle-play');
  await page.waitForTimeout(1500);
  await page.click('#vehicle-play');
  const stopped = await clock();
  assert.ok(stopped - before >= 1 && stopped - before < 4, `the clock ran from ${before} to ${stopped}`);
  assert.notEqual(JSON.stringify((await vehicles()).map((v) => [v.x, v.y])), firstPlaces, 'the vehicles moved');
  await page.waitForTimeout(400);
  assert.equal(await clock(), stopped, 'paused');
  await page.click('#vehicle-now');
  const now = new Date();
  const live = await clock();
  assert.ok(Math.abs(live - (now.getHours() * 60 + now.getMinutes() + now.getSeconds() / 60)) < 1, 'Now shows the current time');
  await page.close();
});

test('vehicles show their line\'s picture, else a dot in the line\'s colour; past midnight the day before\'s trips run', async () => {
  const png = await paintedPicture(browser.context, 24, 24, 'image/png', null, [[2, 6, 20, 12]]);
  const pictured = buildSite(work, 'pictured', (dir) => {
    fs.writeFileSync(path.join(dir, 'images', 'vehicle_m1_l1.png'), png);
  });
  const consoleErrors = [];
  const page = await open(browser.context, siteUrl(pictured) + '#maps?day=0&time=07:03', pageErrors, consoleErrors);
  const shown = await page.$$eval('.vehicle', (items) => items.map((v) => ({
    line: Number(v.dataset.line),
    picture: v.querySelector('img') ? v.querySelector('img').getAttribute('src') : null,
    colour: getComputedStyle(v).backgroundColor,
  })));
  assert.ok(shown.some((v) => v.line === 1) && shown.some((v) => v.line === 4));
  for (const v of shown) {
    if (v.line === 1) assert.match(v.picture || '', /images\/vehicle_m1_l1\.png$/);
    else assert.equal(v.picture, null);
  }
  // Line 4 is drawn brown on this map, not in its own (default) colour.
  assert.ok(shown.filter((v) => v.line === 4).every((v) => v.colour === 'rgb(139, 90, 43)'), JSON.stringify(shown.filter((v) => v.line === 4)));
  assert.deepEqual(consoleErrors, [], 'no picture is asked for that the site does not have');

  // At 00:20 on Saturday, Friday's night trips are still on their way.
  await go(page, '#maps?day=1&time=00:20');
  const night = await page.$$eval('.vehicle', (items) => items.map((v) => ({line: Number(v.dataset.line), from: Number(v.dataset.from)})));
  const friday = tripsAround(1).filter((t) => t.offset === -DAY && t.times.some((x) => x !== null && x <= 20) && t.times.some((x) => x !== null && x >= 20));
  assert.ok(friday.length > 0, 'the sample has such trips');
  assert.ok(night.length >= friday.length, JSON.stringify(night));
  await page.close();
});

test('no page raised a script error', () => {
  assert.deepEqual(pageErrors, []);
});
