// Reads a project folder in the browser. Every table file of a project is a script that appends
// one array to the global porTables. Scripts (not fetch) are used because browsers allow them from
// file:// pages. Many files load at once, so an appended array is matched to its file by the
// script element that was running when it was appended, not by the order of arrival.
'use strict';

// What each script element appended to one of the global arrays the files append to.
const appendedBy = new WeakMap(); // script element -> the values it appended

function appendTarget() {
  return new Proxy([], {
    set(target, key, value) {
      const script = document.currentScript;
      if (script && typeof key === 'string' && /^\d+$/.test(key)) {
        const list = appendedBy.get(script) || [];
        list.push(value);
        appendedBy.set(script, list);
        return true; // the rows live on in the table; the raw array is not kept
      }
      target[key] = value;
      return true;
    },
  });
}

var porTables = appendTarget(); // the table files
var rvDays = appendTarget(); // the day files of a published website
window.porTables = porTables;
window.rvDays = rvDays;

const RvFiles = (() => {
  // Resolves where the project's files are: a ?publicsql_path= address (from webloader.htm),
  // the folder named in CurrentData.js (the program's preview), or the viewer's own folder (a
  // website). Returns {base} or {error}.
  function projectBase(currentDir) {
    const fromQuery = queryPath(window.location.search);
    if (fromQuery !== null) return checkedBase(fromQuery, 'the address (publicsql_path)');
    if (typeof currentDir === 'string' && currentDir !== '') {
      if (/^file:\/{3,4}$/.test(currentDir)) {
        return {error: 'No project is open in the program. Open a project in Ruvitrax Show and start the preview again.'};
      }
      return checkedBase(currentDir, 'CurrentData.js');
    }
    return {base: new URL('./', window.location.href).href};
  }

  // The folder after "publicsql_path=": the rest of the query, so that an "&" in a folder name
  // does not cut it short.
  function queryPath(search) {
    const key = 'publicsql_path=';
    const at = search.indexOf(key);
    if (at < 0 || (at > 1 && search[at - 1] !== '&') || (at === 1 && search[0] !== '?')) return null;
    const raw = search.slice(at + key.length);
    try {
      return decodeURIComponent(raw);
    } catch (e) {
      return raw;
    }
  }

  // A page on a web server must not load scripts from another site through its address, and a
  // page from the disk only reads folders on the disk.
  function checkedBase(text, source) {
    let url;
    try {
      const escaped = /^file:/i.test(text) ? text.replace(/%(?![0-9A-Fa-f]{2})/g, '%25').replace(/#/g, '%23').replace(/\?/g, '%3F') : text;
      url = new URL(escaped, window.location.href);
    } catch (e) {
      return {error: 'The project folder given by ' + source + ' is not a valid address.'};
    }
    const page = window.location;
    const sameKind = page.protocol === 'file:' ? url.protocol === 'file:' : url.origin === page.origin;
    if (!sameKind) {
      return {error: 'The project folder given by ' + source + ' lies outside this website and is not read.'};
    }
    let href = url.href.split('#')[0].split('?')[0];
    if (!href.endsWith('/')) href += '/';
    return {base: href};
  }

  // Browsers queue what they cannot load at once anyway; a bound keeps the queue short so that
  // a page asking for its few files is not stuck behind a long list.
  const MAX_LOADING = 32;
  let loading = 0;
  const waiting = [];

  function loadScript(url, onExecuted) {
    return new Promise((resolve) => {
      const run = () => {
        ++loading;
        const script = document.createElement('script');
        script.src = url;
        const done = (ok) => {
          script.remove();
          --loading;
          if (waiting.length) waiting.shift()();
          resolve(ok && onExecuted ? onExecuted(script) : ok);
        };
        script.onload = () => done(true);
        script.onerror = () => done(false);
        document.head.appendChild(script);
      };
      if (loading < MAX_LOADING) run(); else waiting.push(run);
    });
  }

  // One table file as {columns, rows}; rows are objects keyed by column name.
  // {missing: true} when the file cannot be loaded, {unreadable: true} when it is no table.
  async function loadTable(base, fileName) {
    const result = await loadScript(base + encodeURIComponent(fileName), (script) => {
      const arrays = appendedBy.get(script) || [];
      return {table: arrays.length === 1 ? toTable(arrays[0]) : null};
    });
    if (!result) return {missing: true};
    return result.table || {unreadable: true};
  }

  // The day a day file appended: {group, routes}, or null.
  function publishedDay(script) {
    const values = appendedBy.get(script) || [];
    const day = values.length === 1 ? values[0] : null;
    return day && Number.isInteger(day.group) && Array.isArray(day.routes) ? day : null;
  }

  function toTable(items) {
    if (!Array.isArray(items) || items.length < 1) return null;
    const n = items[items.length - 1];
    if (!Number.isInteger(n) || n < 1 || items.length - 1 < n || (items.length - 1) % n !== 0) return null;
    const columns = items.slice(0, n);
    if (!columns.every((c) => typeof c === 'string')) return null;
    const rows = [];
    for (let i = n; i < items.length - 1; i += n) {
      const row = {};
      for (let c = 0; c < n; ++c) row[columns[c]] = items[i + c];
      rows.push(row);
    }
    return {columns, rows};
  }

  function imageExists(url) {
    return new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = () => resolve(null);
      image.src = url;
    });
  }

  return {projectBase, queryPath, checkedBase, loadScript, loadTable, publishedDay, toTable, imageExists};
})();
