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
  // of its trips one after another, a time for each station.
  function tripsOfDayFile(day) {
    if (day.trips) return day.trips;
    const trips = [];
    for (const [lineId, direction, stations, positions, flags, times] of day.routes) {
      const n = stations.length;
      if (n < 2) continue;
      const s = Int32Array.from(stations);
      const p = Int32Array.from(positions);
      const f = Uint8Array.from(flags);
      for (let at = 0; at + n <= times.length; at += n) {
        trips.push({lineId, direction, dayGroupId: day.group, stations: s, positions: p, flags: f, times: Int32Array.from(times.slice(at, at + n))});
      }
    }
    day.routes = null;
    day.trips = trips;
    return trips;
  }

  // The trips of day groups, each list with the offset of its day: {trips, offset}. Only the
  // lines through `stationId` are read when a station is given and the site has no day files.
  async function tripsOfDays(project, dayIndex, stationId) {
    const days = project.serviceDays(dayIndex);
    const wanted = [[days.previous, -DAY], [days.asked, 0], [days.next, DAY]];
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
    return wanted.flatMap(([list, offset]) => list.map((group) => ({trips: byGroup.get(group), offset})));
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
  // its number, not by its rides.
  class Day {
    constructor(project, lists) {
      const denseOf = new Map();
      const stationIds = [];
      const dense = (id) => {
        let d = denseOf.get(id);
        if (d === undefined) {
          d = stationIds.length;
          denseOf.set(id, d);
          stationIds.push(id);
        }
        return d;
      };
      let total = 0;
      const trips = [];
      const tripOffsets = [];
      for (const {trips: list, offset} of lists) {
        for (const trip of list) {
          trips.push(trip);
          tripOffsets.push(offset);
          total += trip.stations.length - 1;
        }
      }
      let dep = new Int32Array(total);
      let arr = new Int32Array(total);
      let tripOf = new Int32Array(total);
      let stopOf = new Int32Array(total); // the stop of the trip where the ride starts
      let n = 0;
      trips.forEach((trip, k) => {
        const offset = tripOffsets[k];
        for (let i = 0; i + 1 < trip.stations.length; ++i) {
          const board = trip.flags[i] & BOARD;
          const alight = trip.flags[i + 1] & ALIGHT;
          if (!board && !alight) continue;
          dep[n] = trip.times[i] + offset;
          arr[n] = trip.times[i + 1] + offset;
          tripOf[n] = k;
          stopOf[n] = i;
          ++n;
        }
      });
      // Two stable counting sorts, by arrival and then by departure: minutes span a few days.
      const order = sortedOrder(dep, arr, n);
      const pick = (a, Type) => {
        const out = new Type(n);
        for (let i = 0; i < n; ++i) out[i] = a[order[i]];
        return out;
      };
      dep = pick(dep, Int32Array);
      arr = pick(arr, Int32Array);
      tripOf = pick(tripOf, Int32Array);
      stopOf = pick(stopOf, Int32Array);
      const from = new Int32Array(n);
      const to = new Int32Array(n);
      const flags = new Uint8Array(n);
      for (let i = 0; i < n; ++i) {
        const trip = trips[tripOf[i]];
        const s = stopOf[i];
        from[i] = dense(trip.stations[s]);
        to[i] = dense(trip.stations[s + 1]);
        flags[i] = (trip.flags[s] & BOARD) | (trip.flags[s + 1] & ALIGHT);
      }
      this.project = project;
      this.trips = trips;
      this.tripOffsets = tripOffsets;
      this.stationIds = stationIds;
      this.denseOf = denseOf;
      Object.assign(this, {dep, arr, from, to, flags, tripOf, stopOf, count: n});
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
    let min = Infinity;
    let max = -Infinity;
    for (let i = 0; i < n; ++i) {
      min = Math.min(min, dep[i], arr[i]);
      max = Math.max(max, dep[i], arr[i]);
    }
    if (n === 0) return new Int32Array(0);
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

  // The day's connections, built once per day of the day list and kept.
  const days = new WeakMap(); // project -> Map(dayIndex -> promise of Day)
  function day(project, dayIndex) {
    if (!days.has(project)) days.set(project, new Map());
    const cache = days.get(project);
    if (!cache.has(dayIndex)) {
      cache.set(dayIndex, tripsOfDays(project, dayIndex, null).then((lists) => new Day(project, lists)));
    }
    return cache.get(dayIndex);
  }

  return {day, departures, tripsOfDays, tripsOfTimetable, tripsOfDayFile, Day, BOARD, ALIGHT, DAY};
})();
