// The pages of the viewer: lines, a line's timetable, stations, departure boards, the journey
// planner and the line maps. Every text that comes from the project is put in as text, never
// as markup. The page address (after "#") names the page and its choices, so that every page
// can be bookmarked and the browser's back button works.
'use strict';

const RvApp = (() => {
  const BOARD_SIZE = 20;
  const JOURNEYS = 3; // the best journey and two after it
  let project = null;
  let messages = null;
  let content = null;

  // Makes an element; strings among the children become text nodes.
  function el(tag, attributes, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes || {})) {
      if (value === undefined || value === null || value === false) continue;
      if (key === 'class') node.className = value;
      else if (key === 'dataset') Object.assign(node.dataset, value);
      else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
      else node.setAttribute(key, value === true ? '' : String(value));
    }
    for (const child of children.flat()) {
      if (child === null || child === undefined || child === false) continue;
      node.appendChild(child instanceof Node ? child : document.createTextNode(String(child)));
    }
    return node;
  }

  function report(textValue) {
    if (!messages) return;
    messages.hidden = false;
    messages.appendChild(el('li', {}, textValue));
  }

  function link(hash, ...children) {
    return el('a', {href: hash}, ...children);
  }

  function hashFor(page, params) {
    const query = new URLSearchParams();
    for (const [key, value] of Object.entries(params || {})) {
      if (value !== undefined && value !== null && value !== '') query.set(key, String(value));
    }
    const q = query.toString();
    return '#' + page + (q ? '?' + q : '');
  }

  // "Line 4", or the name alone when it already says so ("Line 4" named "Line 4").
  function lineLabel(line) {
    return /^line\b/i.test(line.name) ? line.name : 'Line ' + line.name;
  }

  // WCAG contrast of two colours given as {r, g, b}.
  function contrast(a, b) {
    const lum = (c) => {
      const part = (v) => {
        const x = v / 255;
        return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * part(c.r) + 0.7152 * part(c.g) + 0.0722 * part(c.b);
    };
    const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  }

  const WHITE = {r: 255, g: 255, b: 255};
  const BLACK = {r: 0, g: 0, b: 0};

  // The text colour that reads better on the line's colour: white, or black on light colours
  // (black, not a dark grey: on a middle green such as (30, 150, 70) only black reaches 4.5:1).
  function badgeIsLight(c) {
    return contrast(BLACK, c) > contrast(WHITE, c);
  }

  function lineBadge(line, asLink) {
    const c = line.colour;
    const badge = el(asLink ? 'a' : 'span', {class: 'badge' + (badgeIsLight(c) ? ' light' : ''), href: asLink ? hashFor('line', {id: line.id}) : null, title: lineLabel(line)}, line.name);
    badge.style.backgroundColor = 'rgb(' + c.r + ',' + c.g + ',' + c.b + ')';
    return badge;
  }

  // A time on the asked day's clock; "+1" marks the next day.
  function timeCell(minutes) {
    const span = el('span', {class: 'time'}, RvModel.timeText(minutes));
    const days = Math.floor(minutes / RvModel.DAY);
    if (days > 0) {
      span.classList.add('next-day');
      span.title = days === 1 ? 'the next day' : days + ' days later';
      span.appendChild(el('sup', {}, '+' + days));
    }
    return span;
  }

  function nowMinutes() {
    const d = new Date();
    return d.getHours() * 60 + d.getMinutes();
  }

  function select(name, label, options, selected, onchange) {
    const control = el('select', {name, id: 'sel-' + name, onchange});
    options.forEach((o) => control.appendChild(el('option', {value: o.value, selected: String(o.value) === String(selected)}, o.text)));
    return el('label', {class: 'field'}, el('span', {}, label), control);
  }

  function dayOptions() {
    return project.dayChoices().map((d, i) => ({value: i, text: d.text}));
  }

  function dayFrom(params) {
    const choices = project.dayChoices();
    const i = Number.parseInt(params.get('day'), 10);
    return Number.isInteger(i) && i >= 0 && i < choices.length ? i : project.dayIndexFor(new Date());
  }

  function timeFrom(params) {
    const t = RvModel.parseTime(params.get('time'));
    return t === null ? nowMinutes() : t;
  }

  function stationFrom(params, key) {
    const id = Number.parseInt(params.get(key), 10);
    return project.stations.has(id) ? id : null;
  }

  // ---- Lines -------------------------------------------------------------------------------

  function pageLines() {
    const lines = project.sortedLines();
    if (lines.length === 0) return [el('h2', {}, 'Lines'), el('p', {class: 'empty'}, 'This project has no lines yet.')];
    return [
      el('h2', {}, 'Lines'),
      el('ul', {class: 'cards', id: 'line-list'}, lines.map((line) => {
        const first = line.stops[0];
        const last = line.stops[line.stops.length - 1];
        return el('li', {}, link(hashFor('line', {id: line.id}), lineBadge(line, false),
          el('span', {class: 'route'}, line.stops.length ? project.stationName(first) + ' – ' + project.stationName(last) : 'no stops yet')));
      })),
    ];
  }

  async function pageLine(params) {
    const line = project.lines.get(Number.parseInt(params.get('id'), 10));
    if (!line) return [el('h2', {}, 'Line'), el('p', {class: 'empty'}, 'There is no such line.')];
    const connections = project.connectionsOf(line.id);
    const groups = project.dayGroups.filter((g) => connections.some((c) => c.dayGroupId === g.id));
    const nodes = [el('h2', {'aria-label': lineLabel(line)}, /^line\b/i.test(line.name) ? null : 'Line ', lineBadge(line, false))];

    await project.loadDistances();
    const rides = rideMinutesPerStop(line.stops, project.rideMinutes(line.id));
    const stops = el('ol', {class: 'stops', id: 'line-stops'});
    line.stops.forEach((station, i) => {
      const ride = rides[i] === null ? null : el('span', {class: 'ride'}, '+' + rides[i] + ' min');
      stops.appendChild(el('li', {}, link(hashFor('station', {id: station}), project.stationName(station)), ride));
    });
    nodes.push(el('details', {class: 'stops-box', open: line.stops.length <= 12}, el('summary', {}, 'Stops (' + line.stops.length + ')'), stops));

    if (groups.length === 0) {
      nodes.push(el('p', {class: 'empty'}, 'This line has no timetable yet.'));
      return nodes;
    }
    let dayGroupId = Number.parseInt(params.get('dg'), 10);
    if (!groups.some((g) => g.id === dayGroupId)) {
      const today = project.dayChoices()[project.dayIndexFor(new Date())];
      dayGroupId = (groups.find((g) => today && today.groups.includes(g.id)) || groups[0]).id;
    }
    const directions = [1, 2].filter((d) => connections.some((c) => c.dayGroupId === dayGroupId && c.direction === d));
    let direction = Number.parseInt(params.get('dir'), 10);
    if (!directions.includes(direction)) direction = directions[0];
    const towards = (d) => 'towards ' + project.stationName(d === 1 ? line.stops[line.stops.length - 1] : line.stops[0]);
    const go = (changes) => () => {
      const p = {id: line.id, dg: document.getElementById('sel-dg').value, dir: document.getElementById('sel-dir').value};
      location.hash = hashFor('line', Object.assign(p, changes ? changes() : {}));
    };
    nodes.push(el('div', {class: 'controls'},
      select('dg', 'Days', groups.map((g) => ({value: g.id, text: g.text})), dayGroupId, go(() => ({dir: undefined}))),
      select('dir', 'Direction', directions.map((d) => ({value: d, text: towards(d)})), direction, go())));

    const connection = connections.find((c) => c.dayGroupId === dayGroupId && c.direction === direction);
    const tt = await project.timetable(connection);
    if (!tt) {
      nodes.push(el('p', {class: 'problem'}, 'This timetable cannot be shown: its files are missing or cannot be read.'));
      return nodes;
    }
    nodes.push(timetableTable(tt));
    return nodes;
  }

  // The minutes from each stop's departure to the next stop, from a distance1 list (station,
  // minutes, station, ...); an arrival/departure pair counts from its departure. null where
  // unknown.
  function rideMinutesPerStop(stops, distance1) {
    const rides = stops.map(() => null);
    if (!distance1) return rides;
    const stations = distance1.filter((_, i) => i % 2 === 0);
    const minutes = distance1.filter((_, i) => i % 2 === 1);
    let k = -1;
    stops.forEach((station, i) => {
      let j = stations.indexOf(station, k + 1);
      if (j < 0) return;
      if (i > 0 && k >= 0) {
        const part = minutes.slice(k, j);
        if (part.length && part.every((m) => m !== 9999)) rides[i] = part.reduce((a, b) => a + b, 0);
      }
      while (j + 1 < stations.length && stations[j + 1] === station) ++j;
      k = j;
    });
    return rides;
  }

  // Stations down, courses across, as the program's timetable editor shows them.
  function timetableTable(tt) {
    if (tt.rows.length === 0) return el('p', {class: 'empty'}, 'This timetable has no courses.');
    const table = el('table', {class: 'timetable', id: 'timetable'});
    const head = el('tr', {}, el('th', {class: 'station-col', scope: 'col'}, 'Station'));
    tt.rows.forEach((row) => {
      const interval = row.find((c) => c && c.interval !== undefined);
      head.appendChild(el('th', {scope: 'col', class: interval ? 'interval' : null}, interval ? 'every ' + interval.interval + ' min' : ''));
    });
    table.appendChild(el('thead', {}, head));
    const body = el('tbody');
    tt.stations.forEach((station, p) => {
      const mark = tt.isArrival(p) ? 'arr' : tt.isDeparture(p) ? 'dep' : null;
      const tr = el('tr', {class: mark === 'arr' ? 'pair-arrival' : mark === 'dep' ? 'pair-departure' : null},
        el('th', {scope: 'row', class: 'station-col'}, link(hashFor('station', {id: station}), project.stationName(station)), mark ? el('span', {class: 'pair-mark'}, mark === 'arr' ? ' arr' : ' dep') : null));
      tt.rows.forEach((row) => {
        const cell = row[p];
        if (!cell) tr.appendChild(el('td', {class: 'none'}, ''));
        else if (cell.interval !== undefined) tr.appendChild(el('td', {class: 'interval'}, 'every ' + cell.interval + ' min'));
        else tr.appendChild(el('td', {dataset: {minutes: cell.time}}, timeCell(cell.time)));
      });
      body.appendChild(tr);
    });
    table.appendChild(body);
    return el('div', {class: 'table-scroll'}, table);
  }

  // ---- Stations and departures ---------------------------------------------------------------

  function pageStations() {
    const stations = project.sortedStations();
    const filter = el('input', {type: 'search', id: 'station-filter', placeholder: 'Find a station', 'aria-label': 'Find a station'});
    const list = el('ul', {class: 'station-list', id: 'station-list'}, stations.map((s) =>
      el('li', {dataset: {name: s.name.toLowerCase()}}, link(hashFor('station', {id: s.id}), s.name),
        el('span', {class: 'badges'}, project.linesAt(s.id).map((line) => lineBadge(line, false))))));
    filter.addEventListener('input', () => {
      const needle = filter.value.trim().toLowerCase();
      for (const li of list.children) li.hidden = needle !== '' && !li.dataset.name.includes(needle);
    });
    return [el('h2', {}, 'Stations'), filter, list];
  }

  async function pageStation(params) {
    const id = stationFrom(params, 'id');
    if (id === null) return [el('h2', {}, 'Departures'), el('p', {class: 'empty'}, 'There is no such station.')];
    const dayIndex = dayFrom(params);
    const start = timeFrom(params);
    const lines = project.linesAt(id);
    const form = el('form', {class: 'controls', onsubmit: (e) => {
      e.preventDefault();
      location.hash = hashFor('station', {id, day: form.elements.day.value, time: form.elements.time.value});
    }},
    select('day', 'Day', dayOptions(), dayIndex),
    el('label', {class: 'field'}, el('span', {}, 'From'), el('input', {type: 'time', name: 'time', id: 'board-time', value: RvModel.timeText(start), required: true})),
    el('button', {type: 'submit'}, 'Show'));
    const nodes = [el('h2', {}, project.stationName(id)), el('p', {class: 'badges'}, lines.map((line) => lineBadge(line, true))), form];
    const list = await RvNetwork.departures(project, id, dayIndex, start, BOARD_SIZE);
    if (list.length === 0) {
      nodes.push(el('p', {class: 'empty', id: 'board-empty'}, 'No departures within a day after ' + RvModel.timeText(start) + '.'));
      return nodes;
    }
    nodes.push(el('table', {class: 'board', id: 'board'},
      el('thead', {}, el('tr', {}, el('th', {scope: 'col'}, 'Time'), el('th', {scope: 'col'}, 'Line'), el('th', {scope: 'col'}, 'Direction'))),
      el('tbody', {}, list.map((d) => el('tr', {dataset: {minutes: d.time}},
        el('td', {}, timeCell(d.time)),
        el('td', {}, lineBadge(project.lines.get(d.lineId), true)),
        el('td', {}, link(hashFor('station', {id: d.towards}), project.stationName(d.towards)),
          d.via === null ? null : el('span', {class: 'via'}, ' (circle via ' + project.stationName(d.via) + ')')))))));
    return nodes;
  }

  // ---- Journey planner -------------------------------------------------------------------------

  async function pageJourney(params) {
    const stations = project.sortedStations();
    const from = stationFrom(params, 'from');
    const to = stationFrom(params, 'to');
    const dayIndex = dayFrom(params);
    const start = timeFrom(params);
    const stationOptions = [{value: '', text: '– choose –'}].concat(stations.map((s) => ({value: s.id, text: s.name})));
    const form = el('form', {class: 'controls journey-form', id: 'journey-form', onsubmit: (e) => {
      e.preventDefault();
      location.hash = hashFor('journey', {from: form.elements.from.value, to: form.elements.to.value, day: form.elements.day.value, time: form.elements.time.value});
    }},
    select('from', 'From', stationOptions, from === null ? '' : from),
    select('to', 'To', stationOptions, to === null ? '' : to),
    select('day', 'Day', dayOptions(), dayIndex),
    el('label', {class: 'field'}, el('span', {}, 'Leaving at'), el('input', {type: 'time', name: 'time', id: 'journey-time', value: RvModel.timeText(start), required: true})),
    el('button', {type: 'submit'}, 'Find journey'));
    const nodes = [el('h2', {}, 'Journey planner'), form];
    if (from === null || to === null) return nodes;
    if (from === to) {
      nodes.push(el('p', {class: 'empty'}, 'Start and destination are the same station.'));
      return nodes;
    }
    const found = await RvPlanner.plan(project, dayIndex, from, to, start, JOURNEYS);
    if (found.length === 0) {
      nodes.push(el('p', {class: 'empty', id: 'journey-none'}, 'No journey found within a day after ' + RvModel.timeText(start) + '.'));
      return nodes;
    }
    nodes.push(journeySection(found[0], 'journey'));
    if (found.length > 1) {
      nodes.push(el('h3', {class: 'later-title'}, 'Later journeys'));
      nodes.push(el('ol', {class: 'later', id: 'later-journeys'}, found.slice(1).map((j) => el('li', {}, journeySection(j, null)))));
    }
    const next = found[found.length - 1].departure + 1;
    if (next < RvModel.DAY) {
      nodes.push(el('p', {class: 'more'}, link(hashFor('journey', {from, to, day: dayIndex, time: RvModel.timeText(next)}), 'Journeys after these')));
    }
    return nodes;
  }

  function changesText(changes) {
    return changes === 0 ? 'no change' : changes === 1 ? '1 change' : changes + ' changes';
  }

  function journeySection(journey, id) {
    const {departure, arrival, changes, legs} = journey;
    return el('section', {class: 'journey', id, dataset: {arrival, departure, changes}},
      el('p', {class: 'summary'}, 'Departure ', timeCell(departure), ', arrival ', el('strong', {class: 'arrival', id: id ? id + '-arrival' : null}, timeCell(arrival)),
        ' · ' + (arrival - departure) + ' min · ' + changesText(changes)),
      el('ol', {class: 'legs'}, legs.map((leg) => (leg.walk
        ? el('li', {class: 'leg walk', dataset: {walk: 'true', from: leg.from, to: leg.to, dep: leg.dep, arr: leg.arr}},
          el('span', {class: 'walk-badge'}, 'Walk ' + leg.minutes + ' min to ' + project.stationName(leg.to)),
          el('span', {class: 'leg-times'}, timeCell(leg.dep), ' ', project.stationName(leg.from), ' → ', timeCell(leg.arr), ' ', project.stationName(leg.to)))
        : el('li', {class: 'leg', dataset: {line: leg.lineId, from: leg.from, to: leg.to, dep: leg.dep, arr: leg.arr}},
          lineBadge(project.lines.get(leg.lineId), true),
          el('span', {class: 'leg-times'}, timeCell(leg.dep), ' ', project.stationName(leg.from), ' → ', timeCell(leg.arr), ' ', project.stationName(leg.to)))))));
  }

  // ---- Frame ----------------------------------------------------------------------------------

  const pages = {lines: pageLines, line: pageLine, stations: pageStations, station: pageStation, journey: pageJourney, maps: (params, kit) => RvMap.page(project, params, kit)};
  let leaving = []; // what the shown page stops (its timers) when another is shown
  let shown = 0; // counts the pages asked for: only the last one asked is put in

  async function show() {
    const hash = window.location.hash.replace(/^#/, '');
    const [name, query] = hash.split('?');
    const page = pages[name] ? name : 'lines';
    const params = new URLSearchParams(query || '');
    const number = ++shown;
    const stops = [];
    const kit = {el, link, hashFor, lineBadge, lineLabel, timeCell, select, dayOptions, dayFrom, timeFrom, nowMinutes, onLeave: (f) => stops.push(f)};
    for (const a of document.querySelectorAll('#nav a')) {
      const active = a.dataset.page === page || (page === 'line' && a.dataset.page === 'lines') || (page === 'station' && a.dataset.page === 'stations');
      a.classList.toggle('active', active);
      if (active) a.setAttribute('aria-current', 'page'); else a.removeAttribute('aria-current');
    }
    content.setAttribute('aria-busy', 'true');
    document.body.dataset.ready = 'false';
    let nodes;
    try {
      nodes = await pages[page](params, kit);
    } catch (error) {
      nodes = [el('h2', {}, 'Problem'), el('p', {class: 'problem'}, 'This page cannot be shown: ' + (error && error.message ? error.message : String(error)))];
    }
    if (number !== shown) { // another page was asked for meanwhile
      for (const stop of stops) stop();
      return;
    }
    for (const stop of leaving) stop();
    leaving = stops;
    content.replaceChildren(...nodes);
    content.removeAttribute('aria-busy');
    content.dataset.page = page;
    const heading = content.querySelector('h2');
    const pageTitle = heading ? (heading.getAttribute('aria-label') || heading.textContent).trim() : '';
    document.title = (pageTitle ? pageTitle + ' – ' : '') + projectTitle;
    // A screen reader user who followed a link hears where it led, and the keyboard goes on
    // from the new page's top.
    if (heading && number > 1) {
      heading.tabIndex = -1;
      heading.focus({preventScroll: false});
    }
    document.body.dataset.ready = 'true';
    performance.mark('rv-ready');
  }

  let projectTitle = 'Timetables';

  async function start() {
    messages = document.getElementById('messages');
    content = document.getElementById('content');
    const where = RvFiles.projectBase(typeof window.currentDir === 'string' ? window.currentDir : null);
    if (where.error) {
      report(where.error);
      content.replaceChildren(el('p', {class: 'problem'}, 'No timetable data can be shown.'));
      document.body.dataset.ready = 'true';
      return;
    }
    // A published website lists its files; it describes only the folder it lies in.
    const ownFolder = new URL('./', window.location.href).href;
    const site = where.base === ownFolder && window.rvSite ? window.rvSite : null;
    project = new RvModel.Project(where.base, report, site);
    const loaded = await project.load();
    projectTitle = project.name || 'Timetables';
    document.getElementById('project-name').textContent = projectTitle;
    document.title = projectTitle + ' – timetables';
    if (!loaded) {
      content.replaceChildren(el('p', {class: 'problem'}, 'No timetable data can be shown: the project folder cannot be read (' + where.base + ').'));
      document.body.dataset.ready = 'true';
      return;
    }
    if (project.maps.length > 0) document.getElementById('nav-maps').hidden = false;
    window.addEventListener('hashchange', show);
    await show();
  }

  return {start, el, hashFor, contrast, badgeIsLight};
})();

// CurrentData.js (written by the program's preview) names the project folder. A published website
// (rv_site.js lists its files) has the project's files beside the viewer and no CurrentData.js,
// and a page given the folder in its address needs none either.
(RvFiles.queryPath(window.location.search) === null && !(window.rvSite && Array.isArray(window.rvSite.files))
  ? RvFiles.loadScript(new URL('CurrentData.js', window.location.href).href)
  : Promise.resolve()).then(() => RvApp.start());
