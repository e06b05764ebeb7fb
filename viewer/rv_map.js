// The line map page: the map's picture fitted to the screen, to be zoomed (buttons, pinch, Ctrl +
// wheel) and moved (drag), with its stations marked as links to their departures and the
// vehicles of the chosen day moving along the drawn lines: live, at a chosen time, or faster.
'use strict';

const RvMap = (() => {
  const SPEEDS = [{value: 'live', text: 'Real time', rate: 1 / 60}, {value: '1', text: '1 min/s', rate: 1}, {value: '5', text: '5 min/s', rate: 5}];
  const MAX_ZOOM = 4;

  async function page(project, params, kit) {
    const {el, link, hashFor, lineBadge, lineLabel, select, dayOptions, dayFrom, nowMinutes, onLeave} = kit;
    if (project.maps.length === 0) return [el('h2', {}, 'Line maps'), el('p', {class: 'empty'}, 'This project has no line map pictures.')];
    const id = Number.parseInt(params.get('id'), 10);
    const map = project.maps.find((m) => m.id === id) || project.maps[0];
    const dayIndex = dayFrom(params);
    const chosen = RvModel.parseTime(params.get('time'));
    const nodes = [el('h2', {'aria-label': 'Line map ' + map.name}, 'Line maps')];
    if (project.maps.length > 1) {
      nodes.push(el('nav', {class: 'map-tabs', 'aria-label': 'Line maps'}, project.maps.map((m) => link(hashFor('maps', {id: m.id}), m === map ? el('strong', {}, m.name) : m.name))));
    } else {
      nodes.push(el('p', {class: 'map-name'}, map.name));
    }

    const frame = el('div', {class: 'map-frame', id: 'map-frame'}, el('img', {src: map.image, alt: map.name, width: map.width, height: map.height, draggable: 'false'}));
    frame.style.width = map.width + 'px';
    frame.style.height = map.height + 'px';
    for (const point of project.mapPoints(map)) {
      const spot = link(hashFor('station', {id: point.station}));
      spot.className = 'map-station';
      spot.title = project.stationName(point.station);
      spot.setAttribute('aria-label', 'Departures at ' + project.stationName(point.station));
      spot.style.left = (100 * point.x / map.width) + '%';
      spot.style.top = (100 * point.y / map.height) + '%';
      frame.appendChild(spot);
    }
    const vehicleLayer = el('div', {class: 'vehicle-layer', id: 'vehicles', role: 'group', 'aria-label': 'Vehicles'});
    frame.appendChild(vehicleLayer);
    const view = el('div', {class: 'map-view', id: 'map-view'}, frame);
    const zoom = new Zoom(view, frame, map.width, map.height);
    onLeave(() => zoom.stop());
    const zoomBar = el('div', {class: 'zoom-bar'},
      el('button', {type: 'button', id: 'zoom-in', 'aria-label': 'Zoom in', onclick: () => zoom.by(1.5)}, '+'),
      el('button', {type: 'button', id: 'zoom-out', 'aria-label': 'Zoom out', onclick: () => zoom.by(1 / 1.5)}, '−'),
      el('button', {type: 'button', id: 'zoom-fit', onclick: () => zoom.fit()}, 'Fit'));

    // The vehicles' clock: live, or paused or running at a chosen speed from a chosen time.
    const clock = {minutes: chosen === null ? nowWithSeconds() : chosen, running: chosen === null, speed: chosen === null ? 'live' : '1', since: performance.now()};
    const timeInput = el('input', {type: 'time', id: 'vehicle-time', name: 'time', value: RvModel.timeText(clock.minutes)});
    const playButton = el('button', {type: 'button', id: 'vehicle-play'});
    const speed = select('speed', 'Speed', SPEEDS.map((s) => ({value: s.value, text: s.text})), clock.speed, () => {
      clock.minutes = currentMinutes();
      clock.speed = speed.querySelector('select').value;
      clock.since = performance.now();
    });
    const shownTime = el('output', {id: 'vehicle-clock', class: 'vehicle-clock'});
    const controls = el('form', {class: 'controls vehicle-controls', onsubmit: (e) => e.preventDefault()},
      select('day', 'Day', dayOptions(), dayIndex, (e) => {
        location.hash = hashFor('maps', {id: map.id, day: e.target.value, time: RvModel.timeText(currentMinutes())});
      }),
      el('label', {class: 'field'}, el('span', {}, 'Time'), timeInput),
      speed,
      playButton,
      el('button', {type: 'button', id: 'vehicle-now', onclick: () => {
        Object.assign(clock, {minutes: nowWithSeconds(), running: true, speed: 'live', since: performance.now()});
        speed.querySelector('select').value = 'live';
        showPlay();
      }}, 'Now'),
      shownTime);
    timeInput.addEventListener('change', () => {
      const t = RvModel.parseTime(timeInput.value);
      if (t === null) return;
      Object.assign(clock, {minutes: t, since: performance.now()});
      draw();
    });
    playButton.addEventListener('click', () => {
      clock.minutes = currentMinutes();
      clock.running = !clock.running;
      clock.since = performance.now();
      showPlay();
    });
    function showPlay() {
      playButton.textContent = clock.running ? 'Pause' : 'Play';
      playButton.setAttribute('aria-pressed', String(clock.running));
    }
    showPlay();

    function currentMinutes() {
      if (!clock.running) return clock.minutes;
      const rate = SPEEDS.find((s) => s.value === clock.speed).rate;
      return clock.minutes + rate * (performance.now() - clock.since) / 1000;
    }

    const tripPanel = el('section', {class: 'vehicle-trip', id: 'vehicle-trip', hidden: true, 'aria-live': 'polite'});
    const vehicles = new Vehicles(project, map, vehicleLayer, (vehicle) => showTrip(vehicle));
    await vehicles.load(dayIndex);

    function showTrip(vehicle) {
      const {trip, offset} = vehicle;
      const line = project.lines.get(trip.lineId);
      const c = project.connections.find((x) => x.lineId === trip.lineId && x.dayGroupId === trip.dayGroupId && x.direction === trip.direction);
      const now = currentMinutes();
      tripPanel.replaceChildren(
        el('h3', {}, lineBadge(line, true), ' towards ' + project.stationName(trip.stations[trip.stations.length - 1])),
        el('ol', {class: 'trip-stops'}, [...trip.stations].map((station, i) => {
          const t = trip.times[i] + offset;
          const pairArrival = i + 1 < trip.stations.length && trip.stations[i + 1] === station && trip.positions[i + 1] === trip.positions[i] + 1;
          if (pairArrival) return null; // the departure row says when it goes on
          return el('li', {class: t < now ? 'passed' : null}, kit.timeCell(t), ' ', link(hashFor('station', {id: station}), project.stationName(station)));
        })),
        c ? el('p', {}, link(hashFor('line', {id: line.id, dg: c.dayGroupId, dir: c.direction}), 'Timetable of ' + lineLabel(line))) : null,
        el('button', {type: 'button', class: 'secondary', onclick: () => { tripPanel.hidden = true; }}, 'Close'));
      tripPanel.hidden = false;
    }

    function draw() {
      const minutes = currentMinutes();
      shownTime.textContent = RvModel.timeText(minutes) + (minutes >= RvModel.DAY ? ' +1' : '');
      if (document.activeElement !== timeInput) timeInput.value = RvModel.timeText(minutes);
      vehicles.show(minutes);
      view.dataset.minutes = String(minutes);
    }
    let frameRequest = 0;
    const tick = () => {
      draw();
      frameRequest = requestAnimationFrame(tick);
    };
    frameRequest = requestAnimationFrame(tick);
    onLeave(() => cancelAnimationFrame(frameRequest));
    draw();

    nodes.push(controls, el('div', {class: 'map-box'}, zoomBar, view), tripPanel,
      el('p', {class: 'map-help'}, 'Drag to move the map; zoom with the buttons, two fingers or Ctrl and the mouse wheel. Tap a station for its departures and a vehicle for its trip.'));
    return nodes;
  }

  function nowWithSeconds() {
    const d = new Date();
    return d.getHours() * 60 + d.getMinutes() + d.getSeconds() / 60;
  }

  // Pan and zoom of the frame inside the view, by CSS transform.
  class Zoom {
    constructor(view, frame, width, height) {
      Object.assign(this, {view, frame, width, height, scale: 1, x: 0, y: 0});
      this.pointers = new Map();
      this.moved = false;
      // A new width (a turned phone, a resized window) fits the map again; the view's own height
      // follows the map and is no reason.
      let seenWidth = 0;
      const resized = new ResizeObserver(() => {
        if (view.clientWidth !== seenWidth && view.clientWidth > 0) {
          seenWidth = view.clientWidth;
          this.fit();
        }
      });
      resized.observe(view);
      this.stop = () => resized.disconnect();
      view.addEventListener('pointerdown', (e) => this.down(e));
      view.addEventListener('pointermove', (e) => this.move(e));
      view.addEventListener('pointerup', (e) => this.up(e));
      view.addEventListener('pointercancel', (e) => this.up(e));
      view.addEventListener('wheel', (e) => {
        if (!e.ctrlKey) return; // a plain wheel scrolls the page
        e.preventDefault();
        const r = view.getBoundingClientRect();
        this.zoomAt(Math.exp(-e.deltaY / 300), e.clientX - r.left, e.clientY - r.top);
      }, {passive: false});
      // A drag is no tap: the link under it is not followed.
      view.addEventListener('click', (e) => {
        if (this.moved) {
          e.preventDefault();
          e.stopPropagation();
          this.moved = false;
        }
      }, true);
    }

    fitScale() {
      return Math.min(1, this.view.clientWidth / this.width);
    }

    fit() {
      this.scale = this.fitScale();
      this.view.style.height = Math.round(this.height * this.scale) + 'px';
      this.x = 0;
      this.y = 0;
      this.apply();
    }

    by(factor) {
      this.zoomAt(factor, this.view.clientWidth / 2, this.view.clientHeight / 2);
    }

    zoomAt(factor, cx, cy) {
      const scale = Math.min(MAX_ZOOM, Math.max(this.fitScale(), this.scale * factor));
      const k = scale / this.scale;
      this.x = cx - (cx - this.x) * k;
      this.y = cy - (cy - this.y) * k;
      this.scale = scale;
      this.apply();
    }

    // Keeps the map over the whole view where it is larger, and at the top left where smaller.
    apply() {
      const w = this.width * this.scale;
      const h = this.height * this.scale;
      const vw = this.view.clientWidth;
      const vh = this.view.clientHeight;
      this.x = w <= vw ? 0 : Math.min(0, Math.max(vw - w, this.x));
      this.y = h <= vh ? 0 : Math.min(0, Math.max(vh - h, this.y));
      this.frame.style.transform = `translate(${this.x}px, ${this.y}px) scale(${this.scale})`;
      this.frame.style.setProperty('--zoom', String(this.scale));
      this.view.dataset.scale = this.scale.toFixed(3);
    }

    down(e) {
      if (e.button !== undefined && e.button !== 0) return;
      // The first finger of a new touch: fingers whose lifting went unseen are gone.
      if (e.isPrimary) this.pointers.clear();
      this.pointers.set(e.pointerId, {x: e.clientX, y: e.clientY});
      if (this.pointers.size === 1) this.moved = false;
      this.start = {x: this.x, y: this.y, scale: this.scale, pointers: new Map(this.pointers)};
    }

    move(e) {
      if (!this.pointers.has(e.pointerId)) return;
      this.pointers.set(e.pointerId, {x: e.clientX, y: e.clientY});
      const start = this.start;
      const r = this.view.getBoundingClientRect();
      const ids = [...this.pointers.keys()];
      if (ids.length === 1) {
        const a = start.pointers.get(ids[0]);
        if (!a) return;
        const p = this.pointers.get(ids[0]);
        const dx = p.x - a.x;
        const dy = p.y - a.y;
        if (!this.moved && Math.hypot(dx, dy) < 6) return;
        if (!this.moved) {
          try {
            this.view.setPointerCapture(e.pointerId);
          } catch (error) {
            // a pointer the browser does not track (made up by a script) cannot be captured
          }
        }
        this.moved = true;
        this.x = start.x + dx;
        this.y = start.y + dy;
        this.apply();
      } else if (ids.length >= 2) {
        const [a0, b0] = [start.pointers.get(ids[0]), start.pointers.get(ids[1])];
        const [a1, b1] = [this.pointers.get(ids[0]), this.pointers.get(ids[1])];
        if (!a0 || !b0) return;
        this.moved = true;
        const d0 = Math.hypot(b0.x - a0.x, b0.y - a0.y) || 1;
        const d1 = Math.hypot(b1.x - a1.x, b1.y - a1.y);
        const c0 = {x: (a0.x + b0.x) / 2 - r.left, y: (a0.y + b0.y) / 2 - r.top};
        const c1 = {x: (a1.x + b1.x) / 2 - r.left, y: (a1.y + b1.y) / 2 - r.top};
        const scale = Math.min(MAX_ZOOM, Math.max(this.fitScale(), start.scale * d1 / d0));
        // The map point under the first midpoint stays under the fingers' midpoint.
        this.x = c1.x - (c0.x - start.x) * scale / start.scale;
        this.y = c1.y - (c0.y - start.y) * scale / start.scale;
        this.scale = scale;
        this.apply();
      }
    }

    up(e) {
      this.pointers.delete(e.pointerId);
      this.start = {x: this.x, y: this.y, scale: this.scale, pointers: new Map(this.pointers)};
    }
  }

  // The vehicles of a day on one map: each trip of a line drawn there, at its place between the
  // stations it runs between, following the drawn sections of its line.
  class Vehicles {
    constructor(project, map, layer, onPick) {
      Object.assign(this, {project, map, layer, onPick});
      this.places = placesByLine(project, map); // lineId -> Map(station -> {x, y})
      this.elements = new Map(); // trip -> element
      this.paths = new Map();
    }

    async load(dayIndex) {
      const [lists, sections, pictures, mapLines, prefs] = await Promise.all([
        RvNetwork.tripsOfDays(this.project, dayIndex, null),
        this.project.table('line_map_line_sections.ptf', false),
        vehiclePictures(this.project, this.map, [...this.places.keys()]),
        this.project.table('line_map_lines.ptf', false),
        this.project.table('line_map_prefs.ptf', false),
      ]);
      this.pictures = pictures;
      this.colours = vehicleColours(this.project, this.map.id, mapLines ? mapLines.rows : [], prefs ? prefs.rows : []);
      this.graphs = sectionGraphs(sections ? sections.rows : [], this.map.id, this.places);
      this.running = [];
      for (const {trips, offset} of lists) {
        for (const trip of trips) {
          if (this.places.has(trip.lineId)) this.running.push({trip, offset, first: trip.times[0] + offset, last: trip.times[trip.times.length - 1] + offset});
        }
      }
    }

    show(minutes) {
      const seen = new Set();
      for (const vehicle of this.running) {
        if (minutes < vehicle.first || minutes > vehicle.last) continue;
        const place = this.placeOf(vehicle, minutes);
        if (!place) continue;
        seen.add(vehicle);
        let element = this.elements.get(vehicle);
        if (!element) {
          element = this.make(vehicle);
          this.elements.set(vehicle, element);
          this.layer.appendChild(element);
        }
        element.style.left = (100 * place.x / this.map.width) + '%';
        element.style.top = (100 * place.y / this.map.height) + '%';
        element.dataset.x = place.x.toFixed(1);
        element.dataset.y = place.y.toFixed(1);
        element.dataset.from = String(place.from);
        element.dataset.to = String(place.to);
      }
      for (const [vehicle, element] of this.elements) {
        if (!seen.has(vehicle)) {
          element.remove();
          this.elements.delete(vehicle);
        }
      }
    }

    make(vehicle) {
      const {trip} = vehicle;
      const line = this.project.lines.get(trip.lineId);
      const towards = this.project.stationName(trip.stations[trip.stations.length - 1]);
      const label = (/^line\b/i.test(line.name) ? line.name : 'Line ' + line.name) + ' towards ' + towards;
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'vehicle';
      button.title = label;
      button.setAttribute('aria-label', label);
      button.dataset.line = String(trip.lineId);
      const picture = this.pictures.get(trip.lineId);
      if (picture) {
        const image = document.createElement('img');
        image.src = picture;
        image.alt = '';
        button.appendChild(image);
        button.classList.add('picture');
      } else {
        const c = this.colours.get(trip.lineId) || line.colour;
        button.style.backgroundColor = 'rgb(' + c.r + ',' + c.g + ',' + c.b + ')';
      }
      button.addEventListener('click', () => this.onPick(vehicle));
      return button;
    }

    // Where a trip is at `minutes`: at a station while it stands there, else between the two
    // stations it runs between, by the share of the ride gone. {x, y, from, to} with the
    // stations of the ride (the same while it stands), or null where the map lacks them.
    placeOf(vehicle, minutes) {
      const {trip, offset} = vehicle;
      const times = trip.times;
      let i = 0;
      while (i + 1 < times.length && times[i + 1] + offset <= minutes) ++i;
      const places = this.places.get(trip.lineId);
      const from = trip.stations[i];
      const a = places.get(from);
      if (i + 1 >= times.length || times[i] + offset >= minutes) return a ? {...a, from, to: from} : null;
      const to = trip.stations[i + 1];
      const b = places.get(to);
      if (!a || !b) return null;
      const share = (minutes - (times[i] + offset)) / (times[i + 1] - times[i]);
      return {...along(this.path(trip.lineId, from, to, a, b), share), from, to};
    }

    path(lineId, from, to, a, b) {
      const key = lineId + ':' + from + ':' + to;
      if (!this.paths.has(key)) {
        const graph = this.graphs.get(lineId);
        this.paths.set(key, (graph && graph.path(a, b)) || [a, b]);
      }
      return this.paths.get(key);
    }
  }

  // The colour of a line's vehicle dots: the vehicle colour the map gives the line itself, else
  // the colour the line is drawn in, which tells the vehicles of the lines apart (the map's
  // common vehicle colour would paint them all alike).
  function vehicleColours(project, mapId, lineRows, prefRows) {
    const rgb = (r, g, b) => ({r: Number(r) || 0, g: Number(g) || 0, b: Number(b) || 0});
    const own = (v) => v === false || v === 'false' || v === 0;
    const prefs = prefRows.find((r) => Number(r.LineMapID) === mapId);
    const colours = new Map();
    for (const row of lineRows) {
      if (Number(row.LineMapID) !== mapId) continue;
      const line = project.lines.get(Number(row.LineID));
      if (!line) continue;
      if (own(row.VehicleDefaultColor)) colours.set(line.id, rgb(row.VehicleColorRed, row.VehicleColorGreen, row.VehicleColorBlue));
      else if (own(row.DefaultColor)) colours.set(line.id, rgb(row.ColorRed, row.ColorGreen, row.ColorBlue));
      else if (prefs && own(prefs.LineDefaultColor)) colours.set(line.id, rgb(prefs.LineColorRed, prefs.LineColorGreen, prefs.LineColorBlue));
    }
    return colours;
  }

  // The first place of each station of each line on the map, as the map's station table has them.
  function placesByLine(project, map) {
    const places = new Map();
    for (const p of map.rawPoints) {
      const line = Number(p.LineID);
      const station = Number(p.StationID);
      const x = Number(p.XPos);
      const y = Number(p.YPos);
      if (!project.lines.has(line) || !project.stations.has(station) || !Number.isFinite(x) || !Number.isFinite(y)) continue;
      if (!places.has(line)) places.set(line, new Map());
      if (!places.get(line).has(station)) places.get(line).set(station, {x, y});
    }
    return places;
  }

  // Per line a graph of its drawn sections, the stations cut into them, for the way a vehicle
  // takes between two stations.
  function sectionGraphs(rows, mapId, places) {
    const graphs = new Map();
    const byLine = new Map();
    for (const r of rows) {
      if (Number(r.LineMapID) !== mapId) continue;
      const line = Number(r.LineID);
      const s = [r.StartX, r.StartY, r.EndX, r.EndY].map(Number);
      if (!places.has(line) || s.some((v) => !Number.isFinite(v))) continue;
      if (!byLine.has(line)) byLine.set(line, []);
      byLine.get(line).push(s);
    }
    for (const [line, segments] of byLine) graphs.set(line, new SectionGraph(segments, [...places.get(line).values()]));
    return graphs;
  }

  class SectionGraph {
    constructor(segments, stationPlaces) {
      this.nodes = new Map(); // "x,y" -> {x, y, edges: [{to, length}]}
      for (const [x1, y1, x2, y2] of segments) {
        const cuts = [{x: x1, y: y1, t: 0}, {x: x2, y: y2, t: 1}];
        for (const p of stationPlaces) {
          const t = projection(p, x1, y1, x2, y2);
          if (t !== null && t > 0 && t < 1) cuts.push({x: p.x, y: p.y, t});
        }
        cuts.sort((a, b) => a.t - b.t);
        for (let k = 0; k + 1 < cuts.length; ++k) this.connect(cuts[k], cuts[k + 1]);
      }
    }

    node(p) {
      const key = Math.round(p.x) + ',' + Math.round(p.y);
      if (!this.nodes.has(key)) this.nodes.set(key, {x: p.x, y: p.y, edges: []});
      return this.nodes.get(key);
    }

    connect(a, b) {
      const na = this.node(a);
      const nb = this.node(b);
      if (na === nb) return;
      const length = Math.hypot(b.x - a.x, b.y - a.y);
      na.edges.push({to: nb, length});
      nb.edges.push({to: na, length});
    }

    // The shortest drawn way between two places, or null when the drawing does not join them.
    path(a, b) {
      const start = this.nodes.get(Math.round(a.x) + ',' + Math.round(a.y));
      const goal = this.nodes.get(Math.round(b.x) + ',' + Math.round(b.y));
      if (!start || !goal) return null;
      const distance = new Map([[start, 0]]);
      const previous = new Map();
      const open = new Set([start]);
      while (open.size) {
        let best = null;
        for (const n of open) if (best === null || distance.get(n) < distance.get(best)) best = n;
        open.delete(best);
        if (best === goal) break;
        for (const {to, length} of best.edges) {
          const d = distance.get(best) + length;
          if (!distance.has(to) || d < distance.get(to)) {
            distance.set(to, d);
            previous.set(to, best);
            open.add(to);
          }
        }
      }
      if (!distance.has(goal)) return null;
      const way = [];
      for (let n = goal; n; n = previous.get(n)) way.unshift({x: n.x, y: n.y});
      return way;
    }
  }

  // Where a place lies along a section (0 at its start, 1 at its end), or null when it is more
  // than a few pixels off it.
  function projection(p, x1, y1, x2, y2) {
    const dx = x2 - x1;
    const dy = y2 - y1;
    const length2 = dx * dx + dy * dy;
    if (length2 === 0) return null;
    const t = ((p.x - x1) * dx + (p.y - y1) * dy) / length2;
    if (t < 0 || t > 1) return null;
    const off = Math.hypot(x1 + t * dx - p.x, y1 + t * dy - p.y);
    return off <= 3 ? t : null;
  }

  // The point at a share of the length of a polyline.
  function along(way, share) {
    if (way.length === 1) return way[0];
    const lengths = [];
    let total = 0;
    for (let k = 0; k + 1 < way.length; ++k) {
      const l = Math.hypot(way[k + 1].x - way[k].x, way[k + 1].y - way[k].y);
      lengths.push(l);
      total += l;
    }
    let left = Math.max(0, Math.min(1, share)) * total;
    for (let k = 0; k < lengths.length; ++k) {
      if (left <= lengths[k] || k === lengths.length - 1) {
        const f = lengths[k] === 0 ? 0 : Math.min(1, left / lengths[k]);
        return {x: way[k].x + f * (way[k + 1].x - way[k].x), y: way[k].y + f * (way[k + 1].y - way[k].y)};
      }
      left -= lengths[k];
    }
    return way[way.length - 1];
  }

  // The vehicle picture of each line on this map, as the website's vehicle settings name them:
  // base name, then "_m" and the map's ID and "_l" and the line's ID, either or both, and the
  // format. The most particular picture wins. A published site lists its pictures; elsewhere
  // the usual names are tried.
  async function vehiclePictures(project, map, lineIds) {
    const found = new Map();
    const formats = ['gif', 'png', 'jpg'];
    if (project.siteFiles) {
      const names = [...project.siteFiles].filter((f) => f.startsWith('images/') && !/^images\/line_map_\d+\.jpg$/i.test(f));
      const bases = new Set();
      for (const f of names) {
        const m = /^images\/(.+?)(?:_m\d+)?(?:_l\d+)?\.(gif|png|jpg)$/i.exec(f);
        if (m && /_[ml]\d+\.\w+$/i.test(f)) bases.add(m[1]);
      }
      bases.add('vehicle');
      for (const line of lineIds) {
        for (const base of bases) {
          const candidates = [base + '_m' + map.id + '_l' + line, base + '_l' + line, base + '_m' + map.id, base]
            .flatMap((n) => formats.map((f) => 'images/' + n + '.' + f));
          const hit = candidates.find((c) => project.siteFiles.has(c));
          if (hit && (!found.has(line) || candidates.indexOf(hit) < found.get(line).rank)) found.set(line, {file: hit, rank: candidates.indexOf(hit)});
        }
      }
      return new Map([...found].map(([line, {file}]) => [line, project.base + file]));
    }
    await Promise.all(lineIds.map(async (line) => {
      const file = project.base + 'images/vehicle_m' + map.id + '_l' + line + '.gif';
      if (await RvFiles.imageExists(file)) found.set(line, file);
    }));
    return found;
  }

  return {page, along, projection};
})();
