// Dates on the planning drawings: days as whole numbers (days since
// 1970-01-01, in UTC, so no time zone moves a day), shown DD/MM/AAAA with
// the months named in Portuguese; the ticks of a date axis; the non-working
// days of a calendar merged into runs, so a month of weekends is a handful
// of shapes. Pure functions: no document.

const MS_PER_DAY = 86400000;

export const MONTHS = [
  'janeiro',
  'fevereiro',
  'março',
  'abril',
  'maio',
  'junho',
  'julho',
  'agosto',
  'setembro',
  'outubro',
  'novembro',
  'dezembro',
];

// Day numbers already worked out: a drawing meets the same few hundred dates
// thousands of times. Emptied when it grows past a few years of days.
const known = new Map();

// "2027-01-29" -> its day number; null for null, a malformed text or a day
// that does not exist (2027-02-30).
export function dayNumber(iso) {
  if (typeof iso !== 'string') return null;
  const cached = known.get(iso);
  if (cached !== undefined) return cached;
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso);
  let result = null;
  if (match) {
    const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
    const time = Date.UTC(year, month - 1, day);
    const back = new Date(time);
    const exists = back.getUTCFullYear() === year && back.getUTCMonth() === month - 1 && back.getUTCDate() === day;
    if (exists) result = time / MS_PER_DAY;
  }
  if (known.size >= 4096) known.clear();
  known.set(iso, result);
  return result;
}

function parts(day) {
  const date = new Date(day * MS_PER_DAY);
  return { year: date.getUTCFullYear(), month: date.getUTCMonth() + 1, day: date.getUTCDate() };
}

const two = (n) => String(n).padStart(2, '0');

// A day number -> "2027-01-29".
export function isoDate(day) {
  const p = parts(day);
  return `${String(p.year).padStart(4, '0')}-${two(p.month)}-${two(p.day)}`;
}

const shown = new Map();

// "2027-01-29" -> "29/01/2027"; "" for no date.
export function brDate(iso) {
  let text = shown.get(iso);
  if (text !== undefined) return text;
  const day = dayNumber(iso);
  text = day === null ? '' : iso.slice(8, 10) + '/' + iso.slice(5, 7) + '/' + iso.slice(0, 4);
  if (shown.size >= 4096) shown.clear();
  shown.set(iso, text);
  return text;
}

// "29012027" (a DDMMYYYY field of a list) -> "2027-01-29"; null for zeros,
// blanks or a day that does not exist.
export function isoFromDmy(raw) {
  const digits = String(raw ?? '').trim();
  if (!/^\d{8}$/.test(digits)) return null;
  const iso = `${digits.slice(4, 8)}-${digits.slice(2, 4)}-${digits.slice(0, 2)}`;
  return dayNumber(iso) === null ? null : iso;
}

// The days a drawing spans: the calendar's range when given, widened to hold
// every date drawn, with `pad` days either side when the range comes from
// the dates alone.
export function dayRange(calendar, dates, pad = 3) {
  let first = null;
  let last = null;
  for (const iso of dates) {
    const day = dayNumber(iso);
    if (day === null) continue;
    if (first === null || day < first) first = day;
    if (last === null || day > last) last = day;
  }
  const from = dayNumber(calendar && calendar.from);
  const to = dayNumber(calendar && calendar.to);
  if (first === null) {
    if (from !== null && to !== null && to >= from) return { from, to };
    const today = Math.floor(Date.now() / MS_PER_DAY);
    return { from: from ?? today, to: (from ?? today) + 30 };
  }
  return {
    from: from !== null && from <= first ? from : first - pad,
    to: to !== null && to >= last ? to : last + pad,
  };
}

// The off days inside [from, to] as runs of consecutive days, [[first, last]]
// in day numbers, sorted; repeated or malformed days are ignored.
export function offRuns(days, from, to) {
  const numbers = [];
  for (const iso of days || []) {
    const day = dayNumber(iso);
    if (day !== null && day >= from && day <= to) numbers.push(day);
  }
  numbers.sort((a, b) => a - b);
  const runs = [];
  for (const day of numbers) {
    const run = runs[runs.length - 1];
    if (run && day <= run[1] + 1) run[1] = Math.max(run[1], day);
    else runs.push([day, day]);
  }
  return runs;
}

// The months met in [from, to]: {first, last, label} with the first and last
// day of the month inside the range, labelled "dezembro de 2026".
export function monthSpans(from, to) {
  const spans = [];
  let day = from;
  while (day <= to) {
    const p = parts(day);
    const nextMonth = Date.UTC(p.year, p.month, 1) / MS_PER_DAY;
    const last = Math.min(to, nextMonth - 1);
    spans.push({ first: day, last, label: `${MONTHS[p.month - 1]} de ${p.year}` });
    day = last + 1;
  }
  return spans;
}

// The name a month gets on an axis of `dayWidth` pixels a day: whole when it
// fits in the month's own width (the last month may run past the last day,
// where the layout keeps room), else short ("nov/26"), else none, so a
// month cut short at the start never writes over the next one.
const LABEL_CHAR_WIDTH = 7.5;
export function monthLabel(span, dayWidth, isLast) {
  const room = (span.last - span.first + 1) * dayWidth - 6;
  if (isLast || room >= span.label.length * LABEL_CHAR_WIDTH) return span.label;
  const short = `${span.label.slice(0, 3)}/${span.label.slice(-2)}`;
  return room >= short.length * LABEL_CHAR_WIDTH ? short : '';
}

// The days that get a labelled tick: a step of 1, 2 or 7 days (Mondays), or
// the first of each month, the smallest whose labels (`labelWidth` pixels)
// do not overlap at `dayWidth` pixels a day.
export function tickDays(from, to, dayWidth, labelWidth = 84) {
  const ticks = [];
  if (dayWidth * 1 >= labelWidth || dayWidth * 2 >= labelWidth) {
    const step = dayWidth >= labelWidth ? 1 : 2;
    for (let day = from; day <= to; day += step) ticks.push(day);
    return ticks;
  }
  if (dayWidth * 7 >= labelWidth) {
    // Day 0 (1970-01-01) was a Thursday: Monday is day % 7 === 4.
    let day = from + ((4 - (from % 7)) + 7) % 7;
    for (; day <= to; day += 7) ticks.push(day);
    return ticks;
  }
  const monthsApart = Math.max(1, Math.ceil(labelWidth / (dayWidth * 30)));
  let count = 0;
  for (const span of monthSpans(from, to)) {
    if (parts(span.first).day !== 1) continue;
    if (count % monthsApart === 0) ticks.push(span.first);
    count += 1;
  }
  return ticks;
}
