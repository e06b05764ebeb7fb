// Earliest arrival between two stations over the timetables of one day: a connection scan.
// Every ride between two neighbouring stops of a trip is one connection; the connections are
// scanned in order of departure, and a trip can be boarded at a station when the traveller is
// there in time: at the start from the requested time on, elsewhere at least one minute after
// arriving (a change). Staying on a trip needs no change time.
'use strict';

const RvPlanner = (() => {
  const CHANGE_MINUTES = 1;

  // Builds the connections of the given timetables, sorted by departure.
  function connectionsOf(timetables) {
    const connections = [];
    let tripNumber = 0;
    for (const tt of timetables) {
      for (const trip of tt.trips) {
        const trip_ = tripNumber++;
        let last = -1;
        for (let p = 0; p < trip.times.length; ++p) {
          const t = trip.times[p];
          if (t === null || t === undefined) continue;
          if (last >= 0 && t >= trip.times[last]) {
            connections.push({
              dep: trip.times[last], arr: t,
              from: tt.stations[last], to: tt.stations[p],
              trip: trip_, lineId: tt.connection.lineId, timetable: tt, tripRef: trip,
              fromPos: last, toPos: p,
            });
          }
          last = p;
        }
      }
    }
    connections.sort((a, b) => a.dep - b.dep || a.arr - b.arr);
    return connections;
  }

  // The journey with the earliest arrival at `to` leaving `from` at `start` or later, as legs
  // {lineId, from, to, dep, arr, timetable, trip}; null when there is none.
  function earliestArrival(connections, from, to, start) {
    if (from === to) return null;
    const arrival = new Map([[from, start]]);
    const boarded = new Map(); // trip -> connection where it was boarded
    const reachedBy = new Map(); // station -> {board, alight}
    let lo = 0;
    let hi = connections.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (connections[mid].dep < start) lo = mid + 1; else hi = mid;
    }
    for (let i = lo; i < connections.length; ++i) {
      const c = connections[i];
      const best = arrival.get(to);
      if (best !== undefined && best <= c.dep) break;
      let board = boarded.get(c.trip);
      if (board === undefined) {
        const here = arrival.get(c.from);
        const ready = c.from === from ? start : here === undefined ? undefined : here + CHANGE_MINUTES;
        if (ready === undefined || ready > c.dep) continue;
        board = c;
        boarded.set(c.trip, c);
      }
      const known = arrival.get(c.to);
      if (known === undefined || c.arr < known) {
        arrival.set(c.to, c.arr);
        reachedBy.set(c.to, {board, alight: c});
      }
    }
    if (!reachedBy.has(to)) return null;
    const legs = [];
    for (let station = to; station !== from;) {
      const step = reachedBy.get(station);
      legs.unshift({
        lineId: step.board.lineId, from: step.board.from, to: step.alight.to,
        dep: step.board.dep, arr: step.alight.arr,
        timetable: step.board.timetable, trip: step.board.tripRef,
        fromPos: step.board.fromPos, toPos: step.alight.toPos,
      });
      station = step.board.from;
      if (legs.length > 1000) return null; // a broken chain; cannot happen with sound data
    }
    return legs;
  }

  return {connectionsOf, earliestArrival, CHANGE_MINUTES};
})();
