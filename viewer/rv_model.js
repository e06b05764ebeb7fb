// The project as the viewer needs it: stations, lines with their stops and colours, day groups,
// timetables (loaded when first needed) and the trips they run, interval rows expanded.
'use strict';

const RvModel = (() => {
  const WEEKDAYS = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];
  const NOT_SERVED = -1;
  const LAST_MINUTE = 2879; // the last minute a timetable can hold: 23:59 of the following day
  const DAY = 1440;

  function int(value) {
    const n = Number(value);
    return Number.isFinite(n) ? Math.trunc(n) : null;
  }

  function text(value) {
    return value === null || value === undefined ? '' : String(value);
  }

  function colour(r, g, b) {
    const part = (v) => Math.min(255, Math.max(0, int(v) || 0));
    return {r: part(r), g: part(g), b: part(b)};
  }

  const byName = new Intl.Collator(undefined, {numeric: true, sensitivity: 'base'});

  class Project {
    // `site` is what a published website says about itself (its files and its day files), or
    // null when the viewer reads a project folder it knows nothing about.
    constructor(base, report, site) {
      this.base = base;
      this.report = report; // (text) => void: a problem the passenger should know about
      this.site = site && Array.isArray(site.files) ? site : null;
      this.siteFiles = this.site ? new Set(this.site.files) : null;
      this.name = '';
      this.stations = new Map(); // id -> name
      this.lines = new Map(); // id -> {id, name, colour, stops: [stationId]}
      this.linesOfStation = new Map(); // station id -> [line] in name order
      this.dayGroups = []; // {id, group, days, text} in file order
      this.connections = []; // {id, lineId, dayGroupId, direction}
      this.intervals = new Map(); // id -> minutes
      this.maps = []; // {id, name, image, points}
      this.distances = null;
      this.walks = []; // {from, to, minutes}: a passenger may walk from one station to another
      this.timetableConnections = new Map(); // lineId -> promise of rows or null
      this.timetables = new Map(); // connection id -> promise of Timetable or null
      this.dayFiles = new Map(); // day group id -> promise of the published day's trips or null
    }

    // Whether a file is worth asking for: a published site lists its files, and a file it does
    // not list is not there. Elsewhere every file is tried.
    mayExist(fileName) {
      return !this.siteFiles || this.siteFiles.has(fileName);
    }

    async table(fileName, required) {
      const result = this.mayExist(fileName) ? await RvFiles.loadTable(this.base, fileName) : {missing: true};
      if (result.missing) {
        if (required) this.report('The file ' + fileName + ' is missing from the project folder.');
        return null;
      }
      if (result.unreadable) {
        this.report('The file ' + fileName + ' cannot be read: it is not a table file.');
        return null;
      }
      return result;
    }

    // Reads the project's tables, all at once; false when there is nothing to show.
    async load() {
      const [prefs, stations, lines, graphic, lineStations, dayGroups, connections, intervals, walks] = await Promise.all([
        this.table('prefs.ptf', false),
        this.table('stations.ptf', true),
        this.table('lines.ptf', true),
        this.table('line_graphic.ptf', false),
        this.table('line_stations.ptf', false),
        this.table('daygroups.ptf', true),
        this.table('line_connections.ptf', false),
        this.table('intervals.ptf', false),
        this.table('walks.ptf', false),
        this.loadMaps(),
      ]);
      const defaultColour = prefs && prefs.rows.length
        ? colour(prefs.rows[0].LineColorRed, prefs.rows[0].LineColorGreen, prefs.rows[0].LineColorBlue)
        : colour(0, 90, 160);
      if (prefs && prefs.rows.length) this.name = text(prefs.rows[0].ProjectName).replace(/\.ppr$/i, '');

      if (!stations) return false;
      for (const row of stations.rows) {
        const id = int(row.ID);
        if (id !== null && text(row.Station) !== '') this.stations.set(id, text(row.Station));
      }
      if (lines) {
        for (const row of lines.rows) {
          const id = int(row.ID);
          if (id !== null && text(row.Line) !== '') {
            this.lines.set(id, {id, name: text(row.Line), colour: defaultColour, stops: []});
          }
        }
      }
      if (graphic) {
        for (const row of graphic.rows) {
          const line = this.lines.get(int(row.LineID));
          if (line) line.colour = colour(row.ColorRed, row.ColorGreen, row.ColorBlue);
        }
      }
      if (!lineStations && this.lines.size > 0) this.report('The file line_stations.ptf is missing from the project folder.');
      if (lineStations) {
        const sorted = lineStations.rows.slice().sort((a, b) => int(a.LineStationNumber) - int(b.LineStationNumber));
        for (const row of sorted) {
          const line = this.lines.get(int(row.LineID));
          const station = int(row.StationID);
          if (line && this.stations.has(station)) line.stops.push(station);
        }
      }
      for (const line of this.sortedLines()) {
        for (const station of new Set(line.stops)) {
          if (!this.linesOfStation.has(station)) this.linesOfStation.set(station, []);
          this.linesOfStation.get(station).push(line);
        }
      }
      if (dayGroups) {
        for (const row of dayGroups.rows) {
          const id = int(row.ID);
          if (id === null) continue;
          this.dayGroups.push({id, group: text(row.Group), days: text(row.Days), text: text(row.Text) || text(row.Group)});
        }
      }
      if (connections) {
        for (const row of connections.rows) {
          if (row.LineID === null || row.LineID === undefined) continue; // a deleted timetable
          const c = {id: int(row.ID), lineId: int(row.LineID), dayGroupId: int(row.DayGroupID), direction: int(row.Direction)};
          if (c.id !== null && this.lines.has(c.lineId)) this.connections.push(c);
        }
      }
      if (intervals) {
        for (const row of intervals.rows) {
          const id = int(row.ID);
          const minutes = int(row.Interval);
          if (id !== null && minutes !== null) this.intervals.set(id, minutes);
        }
      }
      if (walks) {
        for (const row of walks.rows) {
          const walk = {from: int(row.FromStationID), to: int(row.ToStationID), minutes: int(row.Minutes)};
          if (this.stations.has(walk.from) && this.stations.has(walk.to) && walk.from !== walk.to && walk.minutes > 0) this.walks.push(walk);
        }
      }
      return true;
    }

    // distances.js, read when a line's page first needs its ride minutes.
    loadDistances() {
      if (!this.distancesLoaded) {
        this.distancesLoaded = (async () => {
          window.distances = undefined;
          if (this.mayExist('distances.js') && await RvFiles.loadScript(this.base + 'distances.js') && Array.isArray(window.distances)) {
            this.distances = window.distances;
          }
        })();
      }
      return this.distancesLoaded;
    }

    // The maps with a picture, in name order. The stations on them are known once the stations
    // are, so the points are kept raw until then.
    async loadMaps() {
      const maps = await this.table('line_maps.ptf', false);
      if (!maps) return;
      const sorted = maps.rows.slice().sort((a, b) => byName.compare(text(a.Name), text(b.Name)));
      const found = await Promise.all(sorted.map(async (row) => {
        const id = int(row.ID);
        if (id === null) return null;
        const picture = 'images/line_map_' + id + '.jpg';
        if (!this.mayExist(picture)) return null;
        const [loaded, stationsTable] = await Promise.all([
          RvFiles.imageExists(this.base + picture),
          this.table('lms_' + id + '.ptf', false),
        ]);
        if (!loaded) return null; // a map without its picture is not shown
        return {id, name: text(row.Name), image: this.base + picture, width: loaded.naturalWidth, height: loaded.naturalHeight, rawPoints: stationsTable ? stationsTable.rows : []};
      }));
      this.maps = found.filter((m) => m);
    }

    // The stations drawn on a map, each place once; the rows of a line keep their order, which
    // is the order in which the line is drawn.
    mapPoints(map) {
      if (map.points) return map.points;
      const points = [];
      const seen = new Set();
      for (const p of map.rawPoints) {
        const station = int(p.StationID);
        const x = int(p.XPos);
        const y = int(p.YPos);
        const key = station + ':' + x + ':' + y;
        if (!this.stations.has(station) || x === null || y === null || seen.has(key)) continue;
        seen.add(key);
        points.push({station, x, y});
      }
      map.points = points;
      return points;
    }

    stationName(id) {
      return this.stations.has(id) ? this.stations.get(id) : '?';
    }

    sortedLines() {
      if (!this.sortedLinesList) this.sortedLinesList = [...this.lines.values()].sort((a, b) => byName.compare(a.name, b.name));
      return this.sortedLinesList;
    }

    sortedStations() {
      if (!this.sortedStationsList) {
        this.sortedStationsList = [...this.stations.entries()].map(([id, name]) => ({id, name})).sort((a, b) => byName.compare(a.name, b.name));
      }
      return this.sortedStationsList;
    }

    linesAt(stationId) {
      return this.linesOfStation.get(stationId) || [];
    }

    // Ride minutes between the stops of a line, from distances.js: the first timetable of the
    // line in direction 1 that has them.
    rideMinutes(lineId) {
      if (!this.distances) return null;
      for (const c of this.connections) {
        if (c.lineId !== lineId || c.direction !== 1) continue;
        const entry = this.distances[c.id];
        if (entry && Array.isArray(entry.distance1) && entry.distance1.length > 1) return entry.distance1;
      }
      return null;
    }

    dayGroupsOverlap() {
      let seen = 0;
      for (const g of this.dayGroups) {
        const mask = parseInt(g.days.replace(/[^01]/g, '0') || '0', 2) || 0;
        if (mask & seen) return true;
        seen |= mask;
      }
      return false;
    }

    // The day list: the weekdays when day groups share a day, else the day groups' texts in
    // descending order of their days. Each entry knows its day groups.
    dayChoices() {
      if (this.dayChoiceList) return this.dayChoiceList;
      const ordered = this.dayGroups.slice().sort((a, b) => (a.days < b.days ? -1 : a.days > b.days ? 1 : 0));
      if (this.dayGroupsOverlap()) {
        this.dayChoiceList = WEEKDAYS.map((name, index) => ({
          text: name,
          weekdays: [index],
          groups: this.groupsOnWeekday(index),
        }));
      } else {
        this.dayChoiceList = ordered.slice().reverse().map((g) => ({
          text: g.text,
          weekdays: [...g.days].map((c, i) => (c === '1' ? i : -1)).filter((i) => i >= 0),
          groups: [g.id],
        }));
      }
      return this.dayChoiceList;
    }

    groupsOnWeekday(weekday) {
      return this.dayGroups.slice().sort((a, b) => (a.days < b.days ? -1 : a.days > b.days ? 1 : 0))
        .filter((g) => g.days[weekday] === '1').map((g) => g.id);
    }

    // The day groups of a day of the day list and of the days before and after it: a trip of the
    // day before can still run after midnight, and a journey can go on into the next morning.
    // A day group of several days stands for its usual day: the next day is the one after its
    // first day, the previous day the one before its last day, so that working days follow
    // working days and Saturday follows Friday.
    serviceDays(dayIndex) {
      const choice = this.dayChoices()[dayIndex];
      if (!choice) return {previous: [], asked: [], next: []};
      const days = choice.weekdays;
      if (days.length === 0) return {previous: [], asked: choice.groups, next: []};
      return {
        previous: this.groupsOnWeekday((days[days.length - 1] + 6) % 7),
        asked: choice.groups,
        next: this.groupsOnWeekday((days[0] + 1) % 7),
      };
    }

    // The entry of dayChoices() that runs on a date's weekday (Monday first), or the first.
    dayIndexFor(date) {
      const weekday = (date.getDay() + 6) % 7;
      const choices = this.dayChoices();
      const found = choices.findIndex((c) => c.weekdays.includes(weekday));
      return found >= 0 ? found : 0;
    }

    connectionsOf(lineId) {
      return this.connections.filter((c) => c.lineId === lineId);
    }

    // The stations of a timetable's positions; both files of a line are read once and shared.
    positions(lineId, dayGroupId, direction) {
      if (!this.timetableConnections.has(lineId)) {
        this.timetableConnections.set(lineId, this.table('ttc_' + lineId + '.ptf', true).then((table) => {
          if (!table) return null;
          const byTimetable = new Map();
          for (const r of table.rows) {
            const key = int(r.DayGroupID) + ':' + int(r.Direction);
            if (!byTimetable.has(key)) byTimetable.set(key, []);
            byTimetable.get(key).push(r);
          }
          for (const [key, rows] of byTimetable) {
            byTimetable.set(key, rows.sort((a, b) => int(a.Position) - int(b.Position)).map((r) => int(r.StationID)));
          }
          return byTimetable;
        }));
      }
      return this.timetableConnections.get(lineId).then((all) => (all ? all.get(dayGroupId + ':' + direction) || [] : null));
    }

    // The timetable of a line connection, or null when its files cannot be read. Asked for twice
    // at once, it is still read once.
    timetable(connection) {
      if (!this.timetables.has(connection.id)) {
        this.timetables.set(connection.id, (async () => {
          const [stations, file] = await Promise.all([
            this.positions(connection.lineId, connection.dayGroupId, connection.direction),
            this.table('tt_' + connection.id + '.ptf', true),
          ]);
          return stations && file ? new Timetable(connection, stations, file.rows, this.intervals) : null;
        })());
      }
      return this.timetables.get(connection.id);
    }

    // The timetables of the given day groups whose lines pass `stationId` (all lines when it is
    // null), read in parallel.
    async timetablesOf(dayGroups, stationId) {
      const wanted = stationId === null || stationId === undefined ? null : new Set(this.linesAt(stationId).map((l) => l.id));
      const chosen = this.connections.filter((c) => dayGroups.includes(c.dayGroupId) && (!wanted || wanted.has(c.lineId)));
      return (await Promise.all(chosen.map((c) => this.timetable(c)))).filter((tt) => tt);
    }

    // The trips of a day group as the website published them (see RvNetwork), or null when the
    // site has no such file; then the timetables are read instead.
    dayFile(dayGroupId) {
      const name = this.site && this.site.days ? this.site.days[dayGroupId] : undefined;
      if (typeof name !== 'string') return Promise.resolve(null);
      if (!this.dayFiles.has(dayGroupId)) {
        this.dayFiles.set(dayGroupId, RvFiles.loadScript(this.base + encodeURIComponent(name), (script) => {
          const day = RvFiles.publishedDay(script);
          return day && day.group === dayGroupId ? day : null;
        }).then((day) => day || null));
      }
      return this.dayFiles.get(dayGroupId);
    }
  }

  // One timetable: positions (stations in serving order) and its rows as stored. A cell is
  // {time} (minutes after midnight of the service day), {interval} (minutes), or null (not
  // served or empty).
  class Timetable {
    constructor(connection, stations, rows, intervals) {
      this.connection = connection;
      this.stations = stations;
      const sorted = rows.slice().sort((a, b) => int(a.ID) - int(b.ID));
      this.rows = sorted.map((row) => stations.map((_, p) => decodeCell(row[String(p + 1)], intervals)));
      this.trips = expandTrips(this.rows);
    }

    // Positions whose station equals the next one's: the arrival of an arrival/departure pair.
    isArrival(p) {
      return p + 1 < this.stations.length && this.stations[p] === this.stations[p + 1];
    }

    isDeparture(p) {
      return p > 0 && this.stations[p] === this.stations[p - 1];
    }
  }

  function decodeCell(value, intervals) {
    const v = int(value);
    if (v === null || v === NOT_SERVED) return null;
    if (v >= 0) return {time: v};
    if (v <= -2) {
      const minutes = intervals.get(-v);
      return minutes !== undefined && minutes > 0 ? {interval: minutes} : null;
    }
    return null;
  }

  function gcd(a, b) {
    while (b) [a, b] = [b, a % b];
    return a;
  }

  // The trips a timetable runs: its rows with times, and for a row of interval cells the trips
  // every N minutes after the last row with times before it, shifted copies of that trip, up to
  // the next row with times (the step is the least common multiple of the row's intervals).
  // Rows without times are passed over. A trip is {times: [minutes or null per position], row,
  // repeat}; a trip that serves fewer than two positions or runs backwards in time is none.
  function expandTrips(rows) {
    const trips = [];
    const hasTime = (c) => c && c.time !== undefined;
    const hasInterval = (c) => c && c.interval !== undefined;
    let opening = -1;
    let pending = -1;
    for (let r = 0; r < rows.length; ++r) {
      const row = rows[r];
      if (!row.some(hasTime)) {
        if (row.some(hasInterval)) pending = r;
        continue;
      }
      if (pending >= 0 && opening >= 0) expandInterval(rows[opening], rows[pending], row, pending, trips);
      pending = -1;
      addTrip(trips, row.map((c) => (hasTime(c) && c.time <= LAST_MINUTE ? c.time : null)), r, 0);
      opening = r;
    }
    return trips;

    function expandInterval(before, row, after, r, out) {
      let step = 0;
      let anchor = -1;
      row.forEach((c, p) => {
        if (!hasInterval(c) || !hasTime(before[p])) return;
        step = step === 0 ? c.interval : (step / gcd(step, c.interval)) * c.interval;
        if (anchor < 0 && hasTime(after[p])) anchor = p;
      });
      if (step <= 0 || anchor < 0) return;
      for (let k = 1; before[anchor].time + k * step < after[anchor].time; ++k) {
        const times = row.map((c, p) => {
          if (!hasInterval(c) || !hasTime(before[p])) return null;
          const t = before[p].time + k * step;
          return t <= LAST_MINUTE ? t : null;
        });
        addTrip(out, times, r, k);
      }
    }
  }

  function addTrip(trips, times, row, repeat) {
    let served = 0;
    let previous = -1;
    for (const t of times) {
      if (t === null) continue;
      if (t < previous) return;
      previous = t;
      ++served;
    }
    if (served >= 2) trips.push({times, row, repeat});
  }

  // "hh:mm" of the minutes modulo one day, as the program shows times.
  function timeText(minutes) {
    const m = ((minutes % DAY) + DAY) % DAY;
    return String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
  }

  function parseTime(textValue) {
    const m = /^(\d{1,2}):(\d{2})$/.exec(String(textValue || '').trim());
    if (!m) return null;
    const h = Number(m[1]);
    const min = Number(m[2]);
    return h < 24 && min < 60 ? h * 60 + min : null;
  }

  return {Project, Timetable, expandTrips, decodeCell, timeText, parseTime, WEEKDAYS, DAY, byName};
})();
