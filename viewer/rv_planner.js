// Journeys between two stations over the connections of a day (RvNetwork.Day), as a passenger
// wants them: the earliest arrival; of the journeys arriving then, the one that leaves latest;
// of those, the one with the fewest changes. A trip can be boarded at the start from the asked
// time on, elsewhere at least one minute after arriving (a change); staying on a trip needs no
// change time. Journeys arrive within a day after the asked time, as the program's exact search
// does, so they go on into the next morning.
'use strict';

const RvPlanner = (() => {
  const CHANGE_MINUTES = 1;
  const UNREACHED = 0x3fffffff;
  const HORIZON = 1440;

  // Scratch arrays of a day, kept between questions; `mark` tells this question's trip entries
  // from older ones without clearing them.
  function scratch(day) {
    if (!day.scratch) {
      const stations = day.stationIds.length;
      day.scratch = {
        arrival: new Int32Array(stations),
        latest: new Int32Array(stations),
        tripMark: new Int32Array(day.trips.length),
        tripBoard: new Int32Array(day.trips.length),
        mark: 0,
        rounds: [],
      };
    }
    return day.scratch;
  }

  function ready(s, station, source, start) {
    if (station === source) return start;
    const a = s[station];
    return a === UNREACHED ? UNREACHED : a + CHANGE_MINUTES;
  }

  // The earliest arrival at `to` by `end` leaving `from` at `start` or later, or UNREACHED.
  function earliestArrival(day, from, to, start, end) {
    const s = scratch(day);
    const arrival = s.arrival;
    arrival.fill(UNREACHED);
    const mark = ++s.mark;
    const {dep, arr, stop, stopStation, stopFlags, stopTrip} = day;
    for (let i = day.firstFrom(start); i < day.count; ++i) {
      const d = dep[i];
      if (d >= arrival[to] || d > end) break;
      const g = stop[i];
      const trip = stopTrip[g];
      if (s.tripMark[trip] !== mark) {
        if (!(stopFlags[g] & RvNetwork.BOARD) || ready(arrival, stopStation[g], from, start) > d) continue;
        s.tripMark[trip] = mark;
      }
      const there = stopStation[g + 1];
      if ((stopFlags[g + 1] & RvNetwork.ALIGHT) && arr[i] < arrival[there]) arrival[there] = arr[i];
    }
    return arrival[to] <= end ? arrival[to] : UNREACHED;
  }

  // The latest departure from `from`, not before `start`, of a journey that reaches `to` by
  // `by`: the connections are read backwards, and a station keeps the latest time a passenger
  // can get on there and still arrive in time.
  function latestDeparture(day, from, to, start, by) {
    const s = scratch(day);
    const latest = s.latest;
    latest.fill(-UNREACHED);
    const mark = ++s.mark;
    const {dep, arr, stop, stopStation, stopFlags, stopTrip} = day;
    const first = day.firstFrom(start);
    for (let i = day.firstFrom(by + 1) - 1; i >= first; --i) {
      const g = stop[i];
      const trip = stopTrip[g];
      let useful = s.tripMark[trip] === mark;
      if (!useful && (stopFlags[g + 1] & RvNetwork.ALIGHT) && arr[i] <= by) {
        const there = stopStation[g + 1];
        useful = there === to || arr[i] + CHANGE_MINUTES <= latest[there];
      }
      if (!useful) continue;
      s.tripMark[trip] = mark;
      const here = stopStation[g];
      if ((stopFlags[g] & RvNetwork.BOARD) && dep[i] > latest[here]) latest[here] = dep[i];
    }
    return latest[from];
  }

  // The journey with the fewest rides leaving `from` at `start` or later and arriving at `to`
  // by `by`: round k knows the earliest arrival everywhere with at most k rides. Legs are
  // {trip, offset, board, alight} with the stops of the trip.
  function fewestRides(day, from, to, start, by) {
    const s = scratch(day);
    const stations = day.stationIds.length;
    const {dep, arr, stop, stopStation, stopFlags, stopTrip} = day;
    const first = day.firstFrom(start);
    const last = day.firstFrom(by + 1);
    const round = (k) => {
      if (!s.rounds[k]) {
        s.rounds[k] = {arrival: new Int32Array(stations), board: new Int32Array(stations), alight: new Int32Array(stations), round: new Int32Array(stations)};
      }
      return s.rounds[k];
    };
    const zero = round(0);
    zero.arrival.fill(UNREACHED);
    zero.arrival[from] = start;
    zero.round.fill(0);
    // Only stations reached anew in the round before lead to new rides, and none of them
    // before the earliest such arrival.
    let scanFrom = first;
    for (let k = 1; k <= day.trips.length; ++k) {
      const before = round(k - 1);
      const now = round(k);
      now.arrival.set(before.arrival);
      now.board.set(before.board);
      now.alight.set(before.alight);
      now.round.set(before.round);
      const mark = ++s.mark;
      let earliest = UNREACHED;
      for (let i = scanFrom; i < last; ++i) {
        const g = stop[i];
        const trip = stopTrip[g];
        if (s.tripMark[trip] !== mark) {
          if (!(stopFlags[g] & RvNetwork.BOARD) || ready(before.arrival, stopStation[g], from, start) > dep[i]) continue;
          s.tripMark[trip] = mark;
          s.tripBoard[trip] = i;
        }
        const there = stopStation[g + 1];
        if ((stopFlags[g + 1] & RvNetwork.ALIGHT) && arr[i] < now.arrival[there]) {
          now.arrival[there] = arr[i];
          now.board[there] = s.tripBoard[trip];
          now.alight[there] = i;
          now.round[there] = k;
          if (arr[i] < earliest) earliest = arr[i];
        }
      }
      if (now.arrival[to] <= by) return legsTo(day, s, to, k);
      if (earliest === UNREACHED) return null;
      scanFrom = Math.max(first, day.firstFrom(earliest + CHANGE_MINUTES));
    }
    return null;
  }

  function legsTo(day, s, to, k) {
    const legs = [];
    let station = to;
    while (k > 0) {
      const r = s.rounds[k];
      const at = r.round[station];
      if (at === 0) break;
      const board = r.board[station];
      const alight = r.alight[station];
      const trip = day.stopTrip[day.stop[board]];
      legs.unshift({
        trip: day.trips[trip], offset: day.tripOffsets[trip],
        board: day.stopIndex[day.stop[board]], alight: day.stopIndex[day.stop[alight]] + 1,
      });
      station = day.stopStation[day.stop[board]];
      k = at - 1;
    }
    return legs;
  }

  // Up to `count` journeys from `start` on, each leaving later than the one before and all
  // arriving within a day after `start`: a journey is {departure, arrival, changes, legs}; a leg
  // is {lineId, from, to, dep, arr, trip, offset, board, alight} with station IDs and minutes on
  // the asked day's clock. `complete` is false when the day's connections end (at its
  // `completeUntil`) before the answer does.
  function journeys(day, fromId, toId, start, count) {
    const from = day.denseOf.get(fromId);
    const to = day.denseOf.get(toId);
    const found = [];
    const end = start + HORIZON;
    if (from === undefined || to === undefined || from === to) return {list: found, complete: end < day.completeUntil};
    let at = start;
    while (found.length < count) {
      const arrival = earliestArrival(day, from, to, at, end);
      if (arrival === UNREACHED || arrival >= day.completeUntil) return {list: found, complete: end < day.completeUntil};
      const departure = latestDeparture(day, from, to, at, arrival);
      const legs = fewestRides(day, from, to, departure, arrival);
      if (!legs || legs.length === 0) break; // cannot happen: the two scans found one
      found.push({
        departure, arrival, changes: legs.length - 1,
        legs: legs.map((leg) => ({
          lineId: leg.trip.lineId,
          from: leg.trip.stations[leg.board], to: leg.trip.stations[leg.alight],
          dep: leg.trip.times[leg.board] + leg.offset, arr: leg.trip.times[leg.alight] + leg.offset,
          trip: leg.trip, offset: leg.offset, board: leg.board, alight: leg.alight,
        })),
      });
      at = departure + 1;
    }
    return {list: found, complete: true};
  }

  // The journeys of a day of the project's day list: from the connections of a few hours from
  // the asked time's hour on, and from those of the whole day after it (and the next) when the
  // answer goes on past them.
  const SPAN = 240;
  async function plan(project, dayIndex, fromId, toId, start, count) {
    const hour = Math.floor(start / 60) * 60;
    const answer = journeys(await RvNetwork.day(project, dayIndex, hour, hour + SPAN), fromId, toId, start, count);
    if (answer.complete) return answer.list;
    return journeys(await RvNetwork.day(project, dayIndex, hour, hour + 2 * RvNetwork.DAY + 1), fromId, toId, start, count).list;
  }

  return {plan, journeys, earliestArrival, latestDeparture, fewestRides, CHANGE_MINUTES, HORIZON};
})();
