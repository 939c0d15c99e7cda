// Values as the page shows and reads them, in Brazilian conventions: numbers
// with a decimal comma and thousands points, dates DD/MM/AAAA, CNPJ and CPF by
// their masks, codes by their meaning; and the small texts built from a
// screen. Pure functions: no document, no shared state.

// COD-MENSAGEM of a screen without a message.
export const NO_MESSAGE = '00000';

export function layoutOf(screen, name) {
  return (screen.layout && screen.layout[name]) || { width: 0, kind: 'text', decimals: 0 };
}

export function isDigitKind(kind) { return kind === 'digits' || kind === 'signed'; }

export function groupThousands(digits) { return digits.replace(/\B(?=(\d{3})+(?!\d))/g, '.'); }

// "1.234" or "1" (points only between groups of three), not "1.23".
export function thousandsOnly(whole) { return !whole.includes('.') || /^\d{1,3}(\.\d{3})+$/.test(whole); }

// "00000002000" with 3 decimals -> "2,000"; "-000123" -> "-0,123".
export function formatNumber(raw, decimals) {
  const text = String(raw || '').trim();
  const match = /^([+-]?)(\d*)$/.exec(text);
  if (!match || match[2] === '') return text;
  const sign = match[1] === '-' ? '-' : '';
  const digits = match[2].padStart(decimals + 1, '0');
  const whole = digits.slice(0, digits.length - decimals).replace(/^0+(?=\d)/, '');
  const fraction = decimals > 0 ? `,${digits.slice(digits.length - decimals)}` : '';
  return `${sign}${groupThousands(whole)}${fraction}`;
}

// "2" or "2,5" or "1.200,25" -> digits with the decimals implied, {value} or
// {error}.
export function parseNumber(text, decimals, width, signed) {
  let t = String(text).trim();
  if (t === '') t = '0';
  let sign = '';
  if (signed && /^[+-]/.test(t)) {
    sign = t[0];
    t = t.slice(1);
  }
  if (!/^[\d.]*(,\d*)?$/.test(t)) return { error: 'use só algarismos e a vírgula decimal' };
  if (!thousandsOnly(t.split(',')[0])) {
    return { error: 'use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)' };
  }
  const [wholePart, fractionPart = ''] = t.replace(/\./g, '').split(',');
  if (fractionPart.length > decimals) {
    return { error: decimals ? `no máximo ${decimals} casas decimais` : 'sem casas decimais' };
  }
  const whole = wholePart.replace(/^0+(?=\d)/, '') || '0';
  if (whole.length > width - decimals) { return { error: `no máximo ${width - decimals} algarismos inteiros` }; }
  const digits = (whole + fractionPart.padEnd(decimals, '0')).padStart(width, '0');
  if (signed) return { value: (sign === '-' ? '-' : '+') + digits };
  return { value: digits };
}

// An 8-digit date, DDMMYYYY ("dmy") or YYYYMMDD ("ymd"), shown DD/MM/YYYY.
export function formatDate(raw, order) {
  const digits = String(raw || '');
  if (!/^\d{8}$/.test(digits) || /^0+$/.test(digits)) return '';
  if (order === 'ymd') return `${digits.slice(6, 8)}/${digits.slice(4, 6)}/${digits.slice(0, 4)}`;
  return `${digits.slice(0, 2)}/${digits.slice(2, 4)}/${digits.slice(4, 8)}`;
}

// Only the form is checked here: whether the day exists is the window's
// check, which answers with its own message.
export function parseDate(text, order) {
  const t = String(text).trim();
  if (t === '') return { value: '00000000' };
  const match = /^(\d{2})\/?(\d{2})\/?(\d{4})$/.exec(t);
  if (!match) return { error: 'use o formato DD/MM/AAAA' };
  const [, day, month, year] = match;
  return { value: order === 'ymd' ? `${year}${month}${day}` : `${day}${month}${year}` };
}

// A tax number of `digits` digits, grouped by `mask` ("00.000.000/0000-00");
// all zeros show empty, a number too long for the mask shows as it is.
export function formatDocument(raw, digits, mask) {
  const text = String(raw ?? '').trim();
  if (!/^\d+$/.test(text)) return text;
  const significant = text.replace(/^0+/, '');
  if (significant === '') return '';
  if (significant.length > digits) return text;
  const padded = significant.padStart(digits, '0');
  let at = 0;
  return mask.replace(/0/g, () => padded[at++]);
}

// A date of zeros (8 digits, or already "00/00/0000") is no date.
export function isZeroDate(raw) {
  return /^0{8}$/.test(String(raw ?? '').trim()) || String(raw ?? '').trim() === '00/00/0000';
}

// A field's value from the record as the page shows it.
export function displayValue(field, raw, layout) {
  const format = field.format || 'text';
  if (field.zero_date !== undefined && isZeroDate(raw)) return field.zero_date;
  if (field.codes) {
    const code = String(raw ?? '').trim();
    if (Object.prototype.hasOwnProperty.call(field.codes, code)) return field.codes[code];
  }
  if (format === 'date-dmy' || format === 'date-ymd') return formatDate(raw, format.slice(5));
  if (format === 'number') return formatNumber(raw, field.decimals ?? layout.decimals ?? 0);
  if (format === 'cnpj') return formatDocument(raw, 14, '00.000.000/0000-00');
  if (format === 'cpf') return formatDocument(raw, 11, '000.000.000-00');
  return raw === undefined || raw === null ? '' : String(raw);
}

// What the person typed, as the record wants it, or {error}.
export function rawValue(field, text, layout) {
  const format = field.format || 'text';
  const kind = layout.kind || 'text';
  const width = layout.width || 0;
  if (format === 'date-dmy' || format === 'date-ymd') return parseDate(text, format.slice(5));
  if (format === 'number' || (isDigitKind(kind) && (layout.decimals || 0) > 0)) {
    return parseNumber(text, layout.decimals || 0, width, kind === 'signed');
  }
  if (isDigitKind(kind)) {
    const t = String(text).trim();
    if (!/^\d*$/.test(t)) return { error: 'use só algarismos' };
    if (width && t.length > width) return { error: `no máximo ${width} algarismos` };
    return { value: t === '' ? '0'.padStart(width || 1, '0') : t.padStart(width || t.length, '0') };
  }
  if (width && [...text].length > width) return { error: `no máximo ${width} caracteres` };
  return { value: field.upper ? text.toUpperCase() : text };
}

// Characters the person may type: the record's width, or room for the
// separators a formatted field shows.
export function inputWidth(field, layout) {
  const width = layout.width || 0;
  if (field.codes) { return Math.max(width, ...Object.values(field.codes).map((text) => String(text).length)); }
  if (field.format === 'cnpj') return 18;
  if (field.format === 'cpf') return 14;
  if (/^date/.test(field.format || '')) return 10;
  if (field.format === 'number') {
    const decimals = layout.decimals || 0;
    const whole = width - decimals;
    return whole + Math.floor((whole - 1) / 3) + (decimals ? decimals + 1 : 0) + (layout.kind === 'signed' ? 1 : 0);
  }
  return width;
}

// The key a start form asks for, from the text typed in each of its parts:
// digits padded with zeros, text with spaces. {value}, or {error, at} with
// the index of the part refused.
export function startKey(parts, texts) {
  let key = '';
  for (const [i, part] of parts.entries()) {
    const text = texts[i].trim();
    const width = part.width || text.length;
    if (part.kind === 'digits') {
      if (!/^\d*$/.test(text) || text.length > width) {
        return { error: `${part.label || 'Chave'}: use até ${width} algarismos.`, at: i };
      }
      key += text.padStart(width, '0');
    } else {
      if ([...text].length > width) {
        return { error: `${part.label || 'Chave'}: no máximo ${width} caracteres.`, at: i };
      }
      key += text.padEnd(width, ' ');
    }
  }
  return { value: key };
}

// "PGMS\INQ\INQP7030" -> "/screens/INQ/INQP7030.json"; null for a name
// outside the pattern the front serves.
export function screensetUrl(name) {
  const parts = String(name || '').split('\\');
  if (parts.length < 2) return null;
  const family = parts[parts.length - 2];
  const id = parts[parts.length - 1];
  if (!/^[A-Z]{2,8}$/.test(family) || !/^[A-Z0-9]{1,8}$/.test(id)) return null;
  return `/screens/${family}/${id}.json`;
}

// A screenset without a file: every named field of the screen, read only.
export function fallbackGroups(screen) {
  const fields =
    Object.keys(screen.fields || {}).filter((name) => !['ACAO-TELA', 'EVENTO-TELA', 'IND-FIM'].includes(name));
  return [{ label: 'Campos', fields: fields.map((name) => ({ name, label: name })) }];
}

// One event or a list of them, as a list of event objects.
export function eventList(events) {
  if (!events) return [];
  return (Array.isArray(events) ? events : [events]).filter((e) => e && typeof e === 'object');
}

export function eventKey(e) { return `${e.action || 'C'} ${e.event || ''}`; }

// "{FIELD}" in a text replaced by the field's value, trimmed.
export function fillFields(text, fields) {
  return String(text || '').replace(/\{([A-Z0-9-]+)\}/g, (all, name) => String(fields[name] ?? '').trim());
}

// "{count}" and "{list}" (the first entries of a column of a list, at
// most ten) in a button's "done" text.
export function doneText(done, screen) {
  const fields = screen.fields || {};
  const count = done.count_field ? Number(fields[done.count_field] || 0) : 0;
  const rows = ((screen.tables || {})[done.table] || []).slice(0, Math.min(count, 10));
  const start = (done.start || 1) - 1;
  const list = rows.map((row) => String(row).slice(start, start + (done.width || 10)).trim());
  const more = count > rows.length ? ', …' : '';
  const text = count === 1 && done.text_one ? done.text_one : done.text || '';
  return text.replace('{count}', String(count)).replace('{list}', list.join(', ') + more);
}
