// Journeys between two stations over the connections of a day (RvNetwork.Day), as a passenger
// wants them: the earliest arrival; of the journeys arriving then, the one that leaves latest;
// of those, the one with the fewest changes. A trip can be boarded at the start from the asked
// time on, elsewhere at least one minute after arriving (a change); staying on a trip needs no
// change time. One walk between two stations may follow each ride and may come first: it takes
// its minutes and no change minute on top, and is no ride. Walking all the way is one journey
// of its own, shown once. Journeys arrive within a day after the asked time, as the program's
// exact search does, so they go on into the next morning.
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
        walked: new Int32Array(stations),
        latest: new Int32Array(stations),
        onFoot: new Int32Array(stations),
        tripMark: new Int32Array(day.trips.length),
        tripBoard: new Int32Array(day.trips.length),
        mark: 0,
        rounds: [],
      };
    }
    return day.scratch;
  }

  // When a passenger can board at a station: at the start from the asked time, after a ride a
  // change later, after a walk at once.
  function ready(arrival, walked, station, source, start) {
    if (station === source) return start;
    const a = arrival[station];
    const byRide = a === UNREACHED ? UNREACHED : a + CHANGE_MINUTES;
    return walked[station] < byRide ? walked[station] : byRide;
  }

  // Calls `reach(station, time)` for every walk out of `station` left at `time`.
  function walkOut(day, station, time, reach) {
    for (let k = day.walksOutBegin[station]; k < day.walksOutBegin[station + 1]; ++k) reach(day.walkTo[k], time + day.walkOut[k]);
  }

  // The earliest arrival at `to` by `end` leaving `from` at `start` or later with a ride at
  // least, or UNREACHED.
  function earliestArrival(day, from, to, start, end) {
    const s = scratch(day);
    const {arrival, walked} = s;
    arrival.fill(UNREACHED);
    walked.fill(UNREACHED);
    let best = UNREACHED;
    const reach = (station, time) => {
      if (station === to) {
        if (time < best) best = time;
      } else if (time < walked[station]) {
        walked[station] = time;
      }
    };
    walkOut(day, from, start, (station, time) => {
      if (station !== to) reach(station, time);
    });
    const mark = ++s.mark;
    const {dep, arr, stop, stopStation, stopFlags, stopTrip} = day;
    for (let i = day.firstFrom(start); i < day.count; ++i) {
      const d = dep[i];
      if (d >= best || d > end) break;
      const g = stop[i];
      const trip = stopTrip[g];
      if (s.tripMark[trip] !== mark) {
        if (!(stopFlags[g] & RvNetwork.BOARD) || ready(arrival, walked, stopStation[g], from, start) > d) continue;
        s.tripMark[trip] = mark;
      }
      const there = stopStation[g + 1];
      if ((stopFlags[g + 1] & RvNetwork.ALIGHT) && arr[i] < arrival[there]) {
        arrival[there] = arr[i];
        if (there === to) {
          if (arr[i] < best) best = arr[i];
        } else {
          walkOut(day, there, arr[i], reach);
        }
      }
    }
    return best <= end ? best : UNREACHED;
  }

  // The latest departure from `from`, not before `start`, of a journey that reaches `to` by
  // `by`: the connections are read backwards, and a station keeps the latest time a passenger
  // can get on there and still arrive in time, and the latest arrival there from which a walk
  // still makes it.
  function latestDeparture(day, from, to, start, by) {
    const s = scratch(day);
    const {latest, onFoot} = s;
    latest.fill(-UNREACHED);
    onFoot.fill(-UNREACHED);
    const walkInto = (station, time) => {
      for (let k = day.walksInBegin[station]; k < day.walksInBegin[station + 1]; ++k) {
        const w = day.walkFrom[k];
        if (time - day.walkIn[k] > onFoot[w]) onFoot[w] = time - day.walkIn[k];
      }
    };
    walkInto(to, by);
    const mark = ++s.mark;
    const {dep, arr, stop, stopStation, stopFlags, stopTrip} = day;
    const first = day.firstFrom(start);
    for (let i = day.firstFrom(by + 1) - 1; i >= first; --i) {
      const g = stop[i];
      const trip = stopTrip[g];
      let useful = s.tripMark[trip] === mark;
      if (!useful && (stopFlags[g + 1] & RvNetwork.ALIGHT) && arr[i] <= by) {
        const there = stopStation[g + 1];
        useful = there === to || arr[i] + CHANGE_MINUTES <= latest[there] || arr[i] <= onFoot[there];
      }
      if (!useful) continue;
      s.tripMark[trip] = mark;
      const here = stopStation[g];
      if ((stopFlags[g] & RvNetwork.BOARD) && dep[i] > latest[here]) {
        latest[here] = dep[i];
        walkInto(here, dep[i]);
      }
    }
    let best = latest[from];
    walkOut(day, from, 0, (station, minutes) => {
      const leave = latest[station] - minutes;
      if (station !== to && latest[station] > -UNREACHED && leave >= start && leave > best) best = leave;
    });
    return best;
  }

  // The journey with the fewest rides leaving `from` at `start` or later and arriving at `to`
  // by `by`: round k knows the earliest arrival everywhere with at most k rides, by a ride and
  // on foot after one. Legs are {trip, offset, board, alight} with the stops of the trip, or
  // {walk: true, from, to} with dense stations.
  function fewestRides(day, from, to, start, by) {
    const s = scratch(day);
    const stations = day.stationIds.length;
    const {dep, arr, stop, stopStation, stopFlags, stopTrip} = day;
    const first = day.firstFrom(start);
    const last = day.firstFrom(by + 1);
    const round = (k) => {
      if (!s.rounds[k]) {
        s.rounds[k] = {
          arrival: new Int32Array(stations), board: new Int32Array(stations), alight: new Int32Array(stations), round: new Int32Array(stations),
          walked: new Int32Array(stations), walkFrom: new Int32Array(stations), walkRound: new Int32Array(stations),
        };
      }
      return s.rounds[k];
    };
    const zero = round(0);
    zero.arrival.fill(UNREACHED);
    zero.arrival[from] = start;
    zero.round.fill(0);
    zero.walked.fill(UNREACHED);
    walkOut(day, from, start, (station, time) => {
      if (station !== to && time < zero.walked[station]) {
        zero.walked[station] = time;
        zero.walkFrom[station] = from;
        zero.walkRound[station] = 0;
      }
    });
    // Only stations reached anew in the round before lead to new rides, and none of them
    // before the earliest such arrival.
    let scanFrom = first;
    for (let k = 1; k <= day.trips.length; ++k) {
      const before = round(k - 1);
      const now = round(k);
      for (const key of ['arrival', 'board', 'alight', 'round', 'walked', 'walkFrom', 'walkRound']) now[key].set(before[key]);
      const mark = ++s.mark;
      const improved = [];
      for (let i = scanFrom; i < last; ++i) {
        const g = stop[i];
        const trip = stopTrip[g];
        if (s.tripMark[trip] !== mark) {
          if (!(stopFlags[g] & RvNetwork.BOARD) || ready(before.arrival, before.walked, stopStation[g], from, start) > dep[i]) continue;
          s.tripMark[trip] = mark;
          s.tripBoard[trip] = i;
        }
        const there = stopStation[g + 1];
        if ((stopFlags[g + 1] & RvNetwork.ALIGHT) && arr[i] < now.arrival[there]) {
          now.arrival[there] = arr[i];
          now.board[there] = s.tripBoard[trip];
          now.alight[there] = i;
          now.round[there] = k;
          improved.push(there);
        }
      }
      let earliest = UNREACHED;
      for (const station of improved) {
        const t = now.arrival[station];
        if (t + CHANGE_MINUTES < earliest) earliest = t + CHANGE_MINUTES;
        walkOut(day, station, t, (there, time) => {
          if (time < now.walked[there]) {
            now.walked[there] = time;
            now.walkFrom[there] = station;
            now.walkRound[there] = k;
            if (time < earliest) earliest = time;
          }
        });
      }
      if (Math.min(now.arrival[to], now.walked[to]) <= by) return legsTo(day, s, from, to, k);
      if (earliest === UNREACHED) return null;
      scanFrom = Math.max(first, day.firstFrom(earliest));
    }
    return null;
  }

  function legsTo(day, s, from, to, k) {
    const legs = [];
    let station = to;
    const walkTo = (r) => {
      legs.unshift({walk: true, from: r.walkFrom[station], to: station});
      k = r.walkRound[station];
      station = r.walkFrom[station];
    };
    const atEnd = s.rounds[k];
    if (atEnd.walked[to] < atEnd.arrival[to]) walkTo(atEnd);
    while (k > 0 && station !== from) {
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
      // Ready to board there after a ride a change before, or else on foot.
      const before = s.rounds[k];
      const byRide = before.arrival[station] === UNREACHED ? UNREACHED : before.arrival[station] + CHANGE_MINUTES;
      if (station !== from && byRide > day.dep[board] && before.walked[station] <= day.dep[board]) walkTo(before);
    }
    return legs;
  }

  // Up to `count` journeys from `start` on, all arriving within a day after `start`, the rides
  // each leaving later than the one before: a journey is {departure, arrival, changes, legs}; a
  // leg is {lineId, from, to, dep, arr, trip, offset, board, alight}, or {walk: true, from, to,
  // dep, arr, minutes}, with station IDs and minutes on the asked day's clock. `complete` is false
  // when the day's connections end (at its `completeUntil`) before the answer does.
  function journeys(day, fromId, toId, start, count) {
    const from = day.denseOf.get(fromId);
    const to = day.denseOf.get(toId);
    const rides = [];
    const end = start + HORIZON;
    if (from === undefined || to === undefined || from === to) return {list: rides, complete: end < day.completeUntil};
    const walkAllTheWay = day.walkMinutes(from, to);
    const walk = walkAllTheWay === 0 ? null : {
      departure: start, arrival: start + walkAllTheWay, changes: 0,
      legs: [{walk: true, from: fromId, to: toId, dep: start, arr: start + walkAllTheWay, minutes: walkAllTheWay}],
    };
    const answer = (complete) => {
      // The walk all the way among the rides, by arrival.
      const list = rides.slice();
      if (walk) {
        const at = list.findIndex((j) => j.arrival > walk.arrival);
        list.splice(at < 0 ? list.length : at, 0, walk);
      }
      return {list: list.slice(0, count), complete};
    };
    let at = start;
    while (rides.length + (walk ? 1 : 0) < count) {
      const arrival = earliestArrival(day, from, to, at, end);
      if (arrival === UNREACHED || arrival >= day.completeUntil) return answer(end < day.completeUntil);
      const departure = latestDeparture(day, from, to, at, arrival);
      const legs = fewestRides(day, from, to, departure, arrival);
      if (!legs || legs.length === 0) break; // cannot happen: the two scans found one
      at = departure + 1;
      // A ride that takes as long as walking all the way is not worth showing.
      if (walk && arrival - departure >= walkAllTheWay) continue;
      rides.push({departure, arrival, changes: legs.filter((leg) => !leg.walk).length - 1, legs: timedLegs(day, legs)});
    }
    return answer(true);
  }

  // The legs with station IDs and times: a walk leaves when the ride before it arrives, and the
  // one at the start as late as the first ride allows.
  function timedLegs(day, legs) {
    const timed = legs.map((leg) => (leg.walk
      ? {walk: true, from: day.stationIds[leg.from], to: day.stationIds[leg.to], minutes: day.walkMinutes(leg.from, leg.to)}
      : {
        lineId: leg.trip.lineId,
        from: leg.trip.stations[leg.board], to: leg.trip.stations[leg.alight],
        dep: leg.trip.times[leg.board] + leg.offset, arr: leg.trip.times[leg.alight] + leg.offset,
        trip: leg.trip, offset: leg.offset, board: leg.board, alight: leg.alight,
      }));
    timed.forEach((leg, i) => {
      if (!leg.walk) return;
      if (i === 0 && timed.length > 1) {
        leg.arr = timed[1].dep;
        leg.dep = leg.arr - leg.minutes;
      } else {
        leg.dep = timed[i - 1].arr;
        leg.arr = leg.dep + leg.minutes;
      }
    });
    return timed;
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
