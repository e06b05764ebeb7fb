// The trips of a day as the departure boards, the journey planner and the moving vehicles need
// them: each trip over the positions it serves, with its stations and times on the clock of the
// asked day (the day before's 1440 minutes lower, the next day's 1440 higher). They come from the
// day files a published website carries, else from the timetables themselves.
'use strict';

const RvNetwork = (() => {
  const DAY = 1440;
  const BOARD = 1; // a passenger may get on here (not the arrival of an arrival/departure pair)
  const ALIGHT = 2; // a passenger may get off here (not the departure of such a pair)

  // A trip: {lineId, direction, dayGroupId, stations, positions, flags, times, offset}; times are
  // as stored (the offset is added where they are used).
  function tripsOfTimetable(tt) {
    if (tt.dayTrips) return tt.dayTrips;
    const c = tt.connection;
    const flagsAt = tt.stations.map((_, p) => (tt.isArrival(p) ? 0 : BOARD) | (tt.isDeparture(p) ? 0 : ALIGHT));
    tt.dayTrips = tt.trips.map((trip) => {
      const served = [];
      trip.times.forEach((t, p) => {
        if (t !== null && t !== undefined) served.push(p);
      });
      return {
        lineId: c.lineId, direction: c.direction, dayGroupId: c.dayGroupId,
        stations: Int32Array.from(served, (p) => tt.stations[p]),
        positions: Int32Array.from(served),
        flags: Uint8Array.from(served, (p) => flagsAt[p]),
        times: Int32Array.from(served, (p) => trip.times[p]),
      };
    });
    return tt.dayTrips;
  }

  // A day file holds routes: [lineId, direction, stations, positions, flags, times], the times
  // of its trips one after another as text: per trip the first time and then the minutes from
  // each stop to the next, each number in letters of five bits, lowest first, where a letter of
  // MORE says that another follows.
  const MORE = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ6789.,';
  const LAST = 'abcdefghijklmnopqrstuvwxyz012345';
  const LETTER = new Int16Array(128).fill(-1);
  for (let k = 0; k < 32; ++k) {
    LETTER[MORE.charCodeAt(k)] = 32 + k;
    LETTER[LAST.charCodeAt(k)] = k;
  }

  function decodeTimes(text, stops) {
    const out = new Int32Array(text.length); // a number takes a letter at least
    let count = 0;
    let value = 0;
    let shift = 0;
    let stop = 0;
    for (let i = 0; i < text.length; ++i) {
      const c = LETTER[text.charCodeAt(i) & 127];
      if (c < 0) return null;
      value |= (c & 31) << shift;
      if (c >= 32) {
        shift += 5;
        continue;
      }
      out[count] = stop === 0 ? value : out[count - 1] + value;
      ++count;
      stop = stop + 1 === stops ? 0 : stop + 1;
      value = 0;
      shift = 0;
    }
    return out.subarray(0, count);
  }

  function tripsOfDayFile(day) {
    if (day.trips) return day.trips;
    const trips = [];
    for (const [lineId, direction, stations, positions, flags, times] of day.routes) {
      const n = stations.length;
      if (n < 2) continue;
      const s = Int32Array.from(stations);
      const p = Int32Array.from(positions);
      const f = Uint8Array.from(flags);
      const all = typeof times === 'string' ? decodeTimes(times, n) : null;
      if (!all) continue;
      for (let at = 0; at + n <= all.length; at += n) {
        trips.push({lineId, direction, dayGroupId: day.group, stations: s, positions: p, flags: f, times: all.subarray(at, at + n)});
      }
    }
    day.routes = null;
    day.trips = trips;
    return trips;
  }

  // The trips of the asked day and of the days around it, each list with the offset of its day:
  // [{trips, offset}]. Only the lines through `stationId` are read when a station is given and
  // the site has no day files. Without `withNext` the next day is left out, and of the day
  // before only the trips that run past midnight are kept.
  async function tripsOfDays(project, dayIndex, stationId, withNext = true) {
    const days = project.serviceDays(dayIndex);
    const wanted = [[days.previous, -DAY], [days.asked, 0]];
    if (withNext) wanted.push([days.next, DAY]);
    const groups = [...new Set(wanted.flatMap(([g]) => g))];
    const lines = stationId === null || stationId === undefined ? null : new Set(project.linesAt(stationId).map((l) => l.id));
    const byGroup = new Map();
    await Promise.all(groups.map(async (group) => {
      const published = await project.dayFile(group);
      let trips;
      if (published) {
        trips = tripsOfDayFile(published);
      } else {
        trips = (await project.timetablesOf([group], stationId)).flatMap(tripsOfTimetable);
      }
      byGroup.set(group, lines ? trips.filter((t) => lines.has(t.lineId)) : trips);
    }));
    return wanted.flatMap(([list, offset]) => list.map((group) => {
      const trips = byGroup.get(group);
      return {trips: offset < 0 ? trips.filter((t) => t.times[t.times.length - 1] >= DAY) : trips, offset};
    }));
  }

  // The departures at a station from `start` on for a day on the asked day's clock: every trip
  // that gets on there and goes on, with its line, its last station and, for a trip that ends
  // where it started (a circular line), the next stop to tell the way round. Sorted by time,
  // up to `count`, within one day after `start`.
  async function departures(project, stationId, dayIndex, start, count) {
    const found = [];
    for (const {trips, offset} of await tripsOfDays(project, dayIndex, stationId)) {
      for (const trip of trips) {
        const n = trip.stations.length;
        for (let i = 0; i + 1 < n; ++i) {
          if (trip.stations[i] !== stationId || !(trip.flags[i] & BOARD)) continue;
          const t = trip.times[i] + offset;
          if (t < start || t > start + DAY) continue;
          const towards = trip.stations[n - 1];
          let via = null;
          if (towards === stationId) {
            for (let j = i + 1; j < n; ++j) {
              if (trip.stations[j] !== stationId) { via = trip.stations[j]; break; }
            }
          }
          found.push({time: t, lineId: trip.lineId, towards, via, trip, offset});
        }
      }
    }
    const lineName = (d) => project.lines.get(d.lineId).name;
    found.sort((a, b) => a.time - b.time || RvModel.byName.compare(lineName(a), lineName(b)));
    return found.slice(0, count);
  }

  // The connections of a day: every ride between two neighbouring served stops of a trip, as
  // flat arrays sorted by departure, then arrival. A ride between the two rows of an
  // arrival/departure pair is left out: nobody gets on or off there, and a trip is followed by
  // its number, not by its rides. Only the rides that depart in [from, until) are kept, and
  // only the trips that run then; `completeUntil` is the time up to which the connections are
  // all there (`until`, or the next day's midnight when its trips are left out).
  class Day {
    constructor(project, lists, from, until, completeUntil) {
      // Station IDs are small whole numbers: a look-up array turns them into dense indexes.
      let maxId = 0;
      for (const id of project.stations.keys()) maxId = Math.max(maxId, id);
      const denseById = new Int32Array(maxId + 2).fill(-1);
      const stationIds = [];
      const dense = (id) => {
        if (id < 0 || id > maxId) return -1;
        if (denseById[id] < 0) {
          denseById[id] = stationIds.length;
          stationIds.push(id);
        }
        return denseById[id];
      };
      // Every stop of every trip in flat arrays; a ride starts at a stop.
      const trips = [];
      const tripOffsets = [];
      let stopTotal = 0;
      for (const {trips: list, offset} of lists) {
        for (const trip of list) {
          if (trip.times[0] + offset >= until || trip.times[trip.times.length - 1] + offset <= from) continue;
          trips.push(trip);
          tripOffsets.push(offset);
          stopTotal += trip.stations.length;
        }
      }
      const stopStation = new Int32Array(stopTotal);
      const stopFlags = new Uint8Array(stopTotal);
      const stopTrip = new Int32Array(stopTotal);
      const stopIndex = new Int32Array(stopTotal);
      const tripFirstStop = new Int32Array(trips.length);
      // Trips of one route share their stations, so each list is turned into dense indexes once,
      // and the stops are copied in bulk.
      const denseLists = new Map();
      let longest = 0;
      for (const trip of trips) longest = Math.max(longest, trip.stations.length);
      const counting = Int32Array.from({length: longest}, (_, i) => i);
      let rides = 0;
      let g = 0;
      for (let k = 0; k < trips.length; ++k) {
        const trip = trips[k];
        let ds = denseLists.get(trip.stations);
        if (!ds) {
          ds = Int32Array.from(trip.stations, dense);
          denseLists.set(trip.stations, ds);
        }
        const n = ds.length;
        tripFirstStop[k] = g;
        stopStation.set(ds, g);
        stopFlags.set(trip.flags, g);
        stopTrip.fill(k, g, g + n);
        stopIndex.set(counting.subarray(0, n), g);
        const f = trip.flags;
        for (let i = 0; i + 1 < n; ++i) {
          if ((f[i] & BOARD) || (f[i + 1] & ALIGHT)) ++rides;
        }
        g += n;
      }
      const rideDep = new Int32Array(rides);
      const rideArr = new Int32Array(rides);
      const rideStop = new Int32Array(rides);
      let n = 0;
      for (let k = 0; k < trips.length; ++k) {
        const times = trips[k].times;
        const offset = tripOffsets[k];
        const first = tripFirstStop[k];
        for (let i = 0; i + 1 < times.length; ++i) {
          if (!(stopFlags[first + i] & BOARD) && !(stopFlags[first + i + 1] & ALIGHT)) continue;
          const d = times[i] + offset;
          if (d < from || d >= until) continue;
          rideDep[n] = d;
          rideArr[n] = times[i + 1] + offset;
          rideStop[n] = first + i;
          ++n;
        }
      }
      // Two stable counting sorts, by arrival and then by departure: minutes span a few days.
      // A connection is its departure, its arrival and the stop of its trip it leaves from:
      // the station there and at the next stop, whether one may get on and off, and the trip
      // are the stop's.
      const order = sortedOrder(rideDep, rideArr, n);
      const dep = new Int32Array(n);
      const arr = new Int32Array(n);
      const stop = new Int32Array(n);
      for (let i = 0; i < n; ++i) {
        const r = order[i];
        dep[i] = rideDep[r];
        arr[i] = rideArr[r];
        stop[i] = rideStop[r];
      }
      // The walks, as lists out of and into each station: out of s to walkTo[k] in walkOut[k]
      // minutes for k in [walksOutBegin[s], walksOutBegin[s + 1]), and likewise into s.
      const walks = project.walks.map((w) => [dense(w.from), dense(w.to), w.minutes]).filter(([a, b]) => a >= 0 && b >= 0);
      const stationCount = stationIds.length;
      const walkLists = (key) => {
        const begin = new Int32Array(stationCount + 1);
        for (const w of walks) ++begin[w[key] + 1];
        for (let k = 0; k < stationCount; ++k) begin[k + 1] += begin[k];
        const other = new Int32Array(walks.length);
        const minutes = new Int32Array(walks.length);
        const fill = begin.slice(0, stationCount);
        for (const w of walks) {
          const k = fill[w[key]]++;
          other[k] = w[1 - key];
          minutes[k] = w[2];
        }
        return [begin, other, minutes];
      };
      [this.walksOutBegin, this.walkTo, this.walkOut] = walkLists(0);
      [this.walksInBegin, this.walkFrom, this.walkIn] = walkLists(1);
      this.project = project;
      this.trips = trips;
      this.tripOffsets = tripOffsets;
      this.stationIds = stationIds;
      this.denseOf = {get: (id) => (id >= 0 && id <= maxId && denseById[id] >= 0 ? denseById[id] : undefined)};
      this.completeUntil = completeUntil;
      Object.assign(this, {dep, arr, stop, stopStation, stopFlags, stopTrip, stopIndex, count: n});
    }

    // The minutes of the walk between two dense stations, or 0 when there is none.
    walkMinutes(from, to) {
      let least = 0;
      for (let k = this.walksOutBegin[from]; k < this.walksOutBegin[from + 1]; ++k) {
        if (this.walkTo[k] === to && (least === 0 || this.walkOut[k] < least)) least = this.walkOut[k];
      }
      return least;
    }

    // The index of the first connection that departs at `minutes` or later.
    firstFrom(minutes) {
      let lo = 0;
      let hi = this.count;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (this.dep[mid] < minutes) lo = mid + 1; else hi = mid;
      }
      return lo;
    }
  }

  function sortedOrder(dep, arr, n) {
    if (n === 0) return new Int32Array(0);
    let min = Infinity;
    let max = -Infinity;
    for (let i = 0; i < n; ++i) {
      if (dep[i] < min) min = dep[i];
      if (arr[i] > max) max = arr[i];
    }
    const byArrival = countingSort(arr, n, min, max, null);
    return countingSort(dep, n, min, max, byArrival);
  }

  function countingSort(keys, n, min, max, order) {
    const counts = new Int32Array(max - min + 2);
    for (let i = 0; i < n; ++i) ++counts[keys[i] - min + 1];
    for (let k = 1; k < counts.length; ++k) counts[k] += counts[k - 1];
    const out = new Int32Array(n);
    for (let j = 0; j < n; ++j) {
      const i = order ? order[j] : j;
      out[counts[keys[i] - min]++] = i;
    }
    return out;
  }

  // The connections of a day of the day list that depart in [from, until), built once and kept
  // (a few of them): a question is mostly answered within a few hours after its time, and the
  // rest of the day is built only for one that is not. The next day's trips are read only when
  // the span reaches past midnight.
  const days = new WeakMap(); // project -> Map(key -> promise of Day)
  const KEPT = 6;
  function day(project, dayIndex, from, until) {
    if (!days.has(project)) days.set(project, new Map());
    const cache = days.get(project);
    const key = dayIndex + ':' + from + ':' + until;
    if (!cache.has(key)) {
      const withNext = until > DAY;
      cache.set(key, tripsOfDays(project, dayIndex, null, withNext)
        .then((lists) => new Day(project, lists, from, until, withNext ? until : Math.min(until, DAY))));
      if (cache.size > KEPT) cache.delete(cache.keys().next().value);
    }
    return cache.get(key);
  }

  return {day, departures, tripsOfDays, tripsOfTimetable, tripsOfDayFile, Day, BOARD, ALIGHT, DAY};
})();
