// The project as the viewer needs it: stations, lines with their stops and colours, day groups,
// timetables (loaded when first needed) and the trips they run, interval rows expanded.
'use strict';

const RvModel = (() => {
  const WEEKDAYS = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];
  const NOT_SERVED = -1;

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
    constructor(base, report) {
      this.base = base;
      this.report = report; // (text) => void: a problem the passenger should know about
      this.name = '';
      this.stations = new Map(); // id -> name
      this.lines = new Map(); // id -> {id, name, colour, stops: [stationId]}
      this.dayGroups = []; // {id, group, days, text} in file order
      this.connections = []; // {id, lineId, dayGroupId, direction}
      this.intervals = new Map(); // id -> minutes
      this.maps = []; // {id, name, image, points}
      this.distances = null;
      this.timetableConnections = new Map(); // lineId -> rows or null
      this.timetables = new Map(); // connection id -> Timetable or null
    }

    async table(fileName, required) {
      const result = await RvFiles.loadTable(this.base, fileName);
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

    // Reads the project's tables; false when there is nothing to show.
    async load() {
      const prefs = await this.table('prefs.ptf', false);
      const defaultColour = prefs && prefs.rows.length
        ? colour(prefs.rows[0].LineColorRed, prefs.rows[0].LineColorGreen, prefs.rows[0].LineColorBlue)
        : colour(0, 90, 160);
      if (prefs && prefs.rows.length) this.name = text(prefs.rows[0].ProjectName).replace(/\.ppr$/i, '');

      const stations = await this.table('stations.ptf', true);
      if (!stations) return false;
      for (const row of stations.rows) {
        const id = int(row.ID);
        if (id !== null && text(row.Station) !== '') this.stations.set(id, text(row.Station));
      }

      const lines = await this.table('lines.ptf', true);
      if (lines) {
        for (const row of lines.rows) {
          const id = int(row.ID);
          if (id !== null && text(row.Line) !== '') {
            this.lines.set(id, {id, name: text(row.Line), colour: defaultColour, stops: []});
          }
        }
      }
      const graphic = await this.table('line_graphic.ptf', false);
      if (graphic) {
        for (const row of graphic.rows) {
          const line = this.lines.get(int(row.LineID));
          if (line) line.colour = colour(row.ColorRed, row.ColorGreen, row.ColorBlue);
        }
      }
      const lineStations = await this.table('line_stations.ptf', this.lines.size > 0);
      if (lineStations) {
        const sorted = lineStations.rows.slice().sort((a, b) => int(a.LineStationNumber) - int(b.LineStationNumber));
        for (const row of sorted) {
          const line = this.lines.get(int(row.LineID));
          const station = int(row.StationID);
          if (line && this.stations.has(station)) line.stops.push(station);
        }
      }

      const dayGroups = await this.table('daygroups.ptf', true);
      if (dayGroups) {
        for (const row of dayGroups.rows) {
          const id = int(row.ID);
          if (id === null) continue;
          this.dayGroups.push({id, group: text(row.Group), days: text(row.Days), text: text(row.Text) || text(row.Group)});
        }
      }
      const connections = await this.table('line_connections.ptf', false);
      if (connections) {
        for (const row of connections.rows) {
          if (row.LineID === null || row.LineID === undefined) continue; // a deleted timetable
          const c = {id: int(row.ID), lineId: int(row.LineID), dayGroupId: int(row.DayGroupID), direction: int(row.Direction)};
          if (c.id !== null && this.lines.has(c.lineId)) this.connections.push(c);
        }
      }
      const intervals = await this.table('intervals.ptf', false);
      if (intervals) {
        for (const row of intervals.rows) {
          const id = int(row.ID);
          const minutes = int(row.Interval);
          if (id !== null && minutes !== null) this.intervals.set(id, minutes);
        }
      }
      window.distances = undefined;
      if (await RvFiles.loadScript(this.base + 'distances.js') && Array.isArray(window.distances)) {
        this.distances = window.distances;
      }
      await this.loadMaps();
      return true;
    }

    async loadMaps() {
      const maps = await this.table('line_maps.ptf', false);
      if (!maps) return;
      const sorted = maps.rows.slice().sort((a, b) => byName.compare(text(a.Name), text(b.Name)));
      for (const row of sorted) {
        const id = int(row.ID);
        if (id === null) continue;
        const image = this.base + 'images/line_map_' + id + '.jpg';
        const loaded = await RvFiles.imageExists(image);
        if (!loaded) continue; // a map without its picture is not shown
        const stationsTable = await this.table('lms_' + id + '.ptf', false);
        const points = [];
        const seen = new Set();
        for (const p of stationsTable ? stationsTable.rows : []) {
          const station = int(p.StationID);
          const x = int(p.XPos);
          const y = int(p.YPos);
          const key = station + ':' + x + ':' + y;
          if (!this.stations.has(station) || x === null || y === null || seen.has(key)) continue;
          seen.add(key);
          points.push({station, x, y});
        }
        this.maps.push({id, name: text(row.Name), image, width: loaded.naturalWidth, height: loaded.naturalHeight, points});
      }
    }

    stationName(id) {
      return this.stations.has(id) ? this.stations.get(id) : '?';
    }

    sortedLines() {
      return [...this.lines.values()].sort((a, b) => byName.compare(a.name, b.name));
    }

    sortedStations() {
      return [...this.stations.entries()].map(([id, name]) => ({id, name})).sort((a, b) => byName.compare(a.name, b.name));
    }

    linesAt(stationId) {
      return this.sortedLines().filter((line) => line.stops.includes(stationId));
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

    // The day list: the weekdays when day groups share a day, else the day groups' texts in
    // descending order of their days. Each entry knows its day groups.
    dayChoices() {
      const ordered = this.dayGroups.slice().sort((a, b) => (a.days < b.days ? -1 : a.days > b.days ? 1 : 0));
      let seen = 0;
      let overlap = false;
      for (const g of ordered) {
        const mask = parseInt(g.days.replace(/[^01]/g, '0') || '0', 2) || 0;
        if (mask & seen) overlap = true;
        seen |= mask;
      }
      if (overlap) {
        return WEEKDAYS.map((name, index) => ({
          text: name,
          weekdays: [index],
          groups: ordered.filter((g) => g.days[index] === '1').map((g) => g.id),
        }));
      }
      return ordered.slice().reverse().map((g) => ({
        text: g.text,
        weekdays: [...g.days].map((c, i) => (c === '1' ? i : -1)).filter((i) => i >= 0),
        groups: [g.id],
      }));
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

    async positions(lineId, dayGroupId, direction) {
      if (!this.timetableConnections.has(lineId)) {
        const table = await this.table('ttc_' + lineId + '.ptf', true);
        this.timetableConnections.set(lineId, table ? table.rows : null);
      }
      const rows = this.timetableConnections.get(lineId);
      if (!rows) return null;
      return rows
        .filter((r) => int(r.DayGroupID) === dayGroupId && int(r.Direction) === direction)
        .sort((a, b) => int(a.Position) - int(b.Position))
        .map((r) => int(r.StationID));
    }

    // The timetable of a line connection, or null when its files cannot be read.
    async timetable(connection) {
      if (!this.timetables.has(connection.id)) {
        const stations = await this.positions(connection.lineId, connection.dayGroupId, connection.direction);
        const file = stations ? await this.table('tt_' + connection.id + '.ptf', true) : null;
        this.timetables.set(connection.id, file ? new Timetable(connection, stations, file.rows, this.intervals) : null);
      }
      return this.timetables.get(connection.id);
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
  // every N minutes after the row before it, shifted copies of that trip, up to the row after
  // it. Each trip is {times: [minutes or null per position], row, repeat}.
  function expandTrips(rows) {
    const trips = [];
    const isTimeRow = (row) => row && row.some((c) => c && c.time !== undefined);
    for (let r = 0; r < rows.length; ++r) {
      const row = rows[r];
      const intervals = row.filter((c) => c && c.interval !== undefined).map((c) => c.interval);
      if (intervals.length === 0) {
        if (isTimeRow(row)) trips.push({times: row.map((c) => (c ? c.time : null)), row: r, repeat: 0});
        continue;
      }
      const before = rows[r - 1];
      const after = rows[r + 1];
      if (!isTimeRow(before) || !isTimeRow(after)) continue;
      const step = intervals.reduce((a, b) => (a / gcd(a, b)) * b);
      // The first position where both neighbours have times bounds the repeats.
      const p0 = row.findIndex((c, p) => c && c.interval !== undefined && before[p] && before[p].time !== undefined && after[p] && after[p].time !== undefined);
      if (p0 < 0 || step <= 0) continue;
      for (let k = 1; k <= 2880; ++k) {
        if (before[p0].time + k * step >= after[p0].time) break;
        const times = row.map((c, p) => (c && c.interval !== undefined && before[p] && before[p].time !== undefined ? before[p].time + k * step : null));
        trips.push({times, row: r, repeat: k});
      }
    }
    return trips;
  }

  // "hh:mm" of the minutes modulo one day, as the program shows times.
  function timeText(minutes) {
    const m = ((minutes % 1440) + 1440) % 1440;
    return String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
  }

  function parseTime(textValue) {
    const m = /^(\d{1,2}):(\d{2})$/.exec(String(textValue || '').trim());
    if (!m) return null;
    const h = Number(m[1]);
    const min = Number(m[2]);
    return h < 24 && min < 60 ? h * 60 + min : null;
  }

  return {Project, Timetable, expandTrips, decodeCell, timeText, parseTime, WEEKDAYS, byName};
})();
