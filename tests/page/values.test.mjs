// The page's values in Brazilian conventions, as tables of cases: numbers with
// a decimal comma and thousands points, dates DD/MM/AAAA, CNPJ and CPF, codes
// shown by their meaning, widths, start keys and the texts built from a screen.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {displayValue, doneText, eventList, fillFields, formatDate, formatDocument, formatNumber, inputWidth, isZeroDate, parseDate, parseNumber, rawValue, screensetUrl, startKey,} from '../../serve/page/values.mjs';

// Runs `call` on each case's arguments and compares with its expected result.
function table(call, cases) {
  for (const [args, expected] of cases) {
    assert.deepEqual(call(...args), expected, `${call.name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  }
}

test('formatNumber: implied decimals after a comma, thousands grouped by points', () => {
  table(formatNumber, [
    [['00000002000', 3], '2,000'],
    [['-000123', 3], '-0,123'],
    [['+0001500', 0], '1.500'],
    [['000123456789', 2], '1.234.567,89'],
    [['1000000', 0], '1.000.000'],
    [['999', 0], '999'],
    [['5', 3], '0,005'],
    [['0', 0], '0'],
    [['  000042  ', 1], '4,2'],
    [['', 2], ''],
    [[undefined, 2], ''],
    [['-', 2], '-'],
    [['12a', 0], '12a'],  // not a number: shown as it is
    [['1,5', 1], '1,5'],
  ]);
});

test('parseNumber: what the person typed, as the digits the record holds', () => {
  table(parseNumber, [
    [['2', 3, 11, false], { value: '00000002000' }],
    [['2,5', 3, 11, false], { value: '00000002500' }],
    [['1.200,25', 2, 9, false], { value: '000120025' }],
    [['1.234.567', 0, 9, false], { value: '001234567' }],
    [['12.345', 0, 9, false], { value: '000012345' }],
    [['', 2, 5, false], { value: '00000' }],
    [['  7 ', 0, 3, false], { value: '007' }],
    [[',5', 1, 3, false], { value: '005' }],
    [['1,', 2, 5, false], { value: '00100' }],
    [['0001', 0, 1, false], { value: '1' }],
    [['-1,5', 2, 5, true], { value: '-00150' }],
    [['1,5', 2, 5, true], { value: '+00150' }],
    [['+1', 0, 3, true], { value: '+001' }],
    [['', 0, 3, true], { value: '+000' }],
    [['-1', 0, 3, false], { error: 'use só algarismos e a vírgula decimal' }],
    [['12a', 0, 5, false], { error: 'use só algarismos e a vírgula decimal' }],
    [['1 000', 0, 9, false], { error: 'use só algarismos e a vírgula decimal' }],
    [['1,2,3', 2, 9, false], { error: 'use só algarismos e a vírgula decimal' }],
    [['1,2.5', 2, 9, false], { error: 'use só algarismos e a vírgula decimal' }],
    [['1.5', 2, 9, false], { error: 'use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)' }],
    [['1.2345', 0, 9, false], { error: 'use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)' }],
    [
      ['1234.567', 0, 9, false], { error: 'use a vírgula para as casas decimais; o ponto só separa milhares (1.234,5)' }
    ],
    [['1,234', 2, 9, false], { error: 'no máximo 2 casas decimais' }],
    [['1,5', 0, 3, false], { error: 'sem casas decimais' }],
    [['1234', 2, 5, false], { error: 'no máximo 3 algarismos inteiros' }],
    [['1.000,0', 1, 4, false], { error: 'no máximo 3 algarismos inteiros' }],
  ]);
});

test('formatNumber reads back what parseNumber writes', () => {
  for (const [text, decimals, width] of [['1.234,5', 1, 9], ['0,07', 2, 5], ['12.345.678', 0, 8]]) {
    assert.equal(formatNumber(parseNumber(text, decimals, width, false).value, decimals), text);
  }
});

test('formatDate: 8 digits in either order shown DD/MM/AAAA, zeros as no date', () => {
  table(formatDate, [
    [['15012027', 'dmy'], '15/01/2027'],
    [['20270115', 'ymd'], '15/01/2027'],
    [['31022027', 'dmy'], '31/02/2027'],  // shown as the record holds it
    [['00000000', 'dmy'], ''],
    [['1501202', 'dmy'], ''],
    [['150120270', 'dmy'], ''],
    [['15/01/2027', 'dmy'], ''],
    [[undefined, 'ymd'], ''],
  ]);
});

test('parseDate: DD/MM/AAAA (or its digits) in the order the record keeps', () => {
  table(parseDate, [
    [['15/01/2027', 'dmy'], { value: '15012027' }],
    [['15/01/2027', 'ymd'], { value: '20270115' }],
    [['15012027', 'dmy'], { value: '15012027' }],
    [['15/012027', 'dmy'], { value: '15012027' }],
    [[' 15/01/2027 ', 'dmy'], { value: '15012027' }],
    [['', 'ymd'], { value: '00000000' }],
    [['00/00/0000', 'dmy'], { value: '00000000' }],
    // The form only: whether the day exists is the window's check, with its
    // own message ("Data inválida: 31/02/2027").
    [['31/02/2027', 'dmy'], { value: '31022027' }],
    [['29/02/2027', 'dmy'], { value: '29022027' }],
    [['29/02/2028', 'ymd'], { value: '20280229' }],
    [['32/13/2027', 'dmy'], { value: '32132027' }],
    [['1/1/2027', 'dmy'], { error: 'use o formato DD/MM/AAAA' }],
    [['15-01-2027', 'dmy'], { error: 'use o formato DD/MM/AAAA' }],
    [['15/01/27', 'dmy'], { error: 'use o formato DD/MM/AAAA' }],
    [['15/01/2027x', 'dmy'], { error: 'use o formato DD/MM/AAAA' }],
    [['hoje', 'dmy'], { error: 'use o formato DD/MM/AAAA' }],
  ]);
});

test('isZeroDate: eight zeros or 00/00/0000', () => {
  table(isZeroDate, [
    [['00000000'], true],
    [[' 00000000 '], true],
    [['00/00/0000'], true],
    [['0'], false],
    [['01012027'], false],
    [[''], false],
    [[undefined], false],
  ]);
});

test('formatDocument: CNPJ and CPF by their masks', () => {
  const cnpj = (raw) => formatDocument(raw, 14, '00.000.000/0000-00');
  const cpf = (raw) => formatDocument(raw, 11, '000.000.000-00');
  table(cnpj, [
    [['12345678000195'], '12.345.678/0001-95'],
    [['345678000195'], '00.345.678/0001-95'],
    [['00012345678000195'], '12.345.678/0001-95'],  // a wider field's leading zeros
    [[' 12345678000195 '], '12.345.678/0001-95'],
    [['00000000000000'], ''],
    [['0'], ''],
    [[''], ''],
    [[null], ''],
    [['123456789012345'], '123456789012345'],  // too long for the mask: as it is
    [['12.345.678/0001-95'], '12.345.678/0001-95'],
    [['ABC'], 'ABC'],
  ]);
  table(cpf, [
    [['12345678909'], '123.456.789-09'],
    [['1'], '000.000.000-01'],
    [['00000000000'], ''],
    [['123456789012'], '123456789012'],
  ]);
});

test('displayValue: codes by their meaning, zero dates, formats, plain text', () => {
  const text = { width: 10, kind: 'text', decimals: 0 };
  const codes = { codes: { A: 'Ativo', I: 'Inativo' } };
  table(displayValue, [
    [[codes, 'A ', text], 'Ativo'],
    [[codes, 'I', text], 'Inativo'],
    [[codes, 'Z', text], 'Z'],
    [[codes, 'toString', text], 'toString'],  // only the code list's own entries
    [[{ format: 'date-dmy', zero_date: 'sem validade' }, '00000000', text], 'sem validade'],
    [[{ format: 'date-dmy', zero_date: 'sem validade' }, '00/00/0000', text], 'sem validade'],
    [[{ format: 'date-dmy', zero_date: 'sem validade' }, '01022027', text], '01/02/2027'],
    [[{ format: 'date-dmy' }, '00000000', text], ''],
    [[{ format: 'date-ymd' }, '20270201', text], '01/02/2027'],
    [[{ format: 'number' }, '0001234', { width: 7, kind: 'digits', decimals: 2 }], '12,34'],
    [[{ format: 'number', decimals: 0 }, '0001234', { width: 7, kind: 'digits', decimals: 2 }], '1.234'],
    [[{ format: 'number' }, '0001234', {}], '1.234'],
    [[{ format: 'cnpj' }, '12345678000195', text], '12.345.678/0001-95'],
    [[{ format: 'cpf' }, '12345678909', text], '123.456.789-09'],
    [[{}, 'ALMOXARIFADO', text], 'ALMOXARIFADO'],
    [[{}, 42, text], '42'],
    [[{}, undefined, text], ''],
    [[{}, null, text], ''],
  ]);
});

test('rawValue: each kind of field back to what the record wants', () => {
  const digits5 = { width: 5, kind: 'digits', decimals: 0 };
  table(rawValue, [
    [[{}, '42', digits5], { value: '00042' }],
    [[{}, ' 42 ', digits5], { value: '00042' }],
    [[{}, '', digits5], { value: '00000' }],
    [[{}, '4a', digits5], { error: 'use só algarismos' }],
    [[{}, '4,2', digits5], { error: 'use só algarismos' }],
    [[{}, '123456', digits5], { error: 'no máximo 5 algarismos' }],
    [[{}, '', { kind: 'digits' }], { value: '0' }],
    [[{}, '42', { kind: 'digits' }], { value: '42' }],
    [[{}, '1,5', { width: 5, kind: 'digits', decimals: 2 }], { value: '00150' }],
    [[{}, '-1,5', { width: 5, kind: 'signed', decimals: 2 }], { value: '-00150' }],
    [[{ format: 'number' }, '1.234', { width: 7, kind: 'text' }], { value: '0001234' }],
    [[{ format: 'date-dmy' }, '15/01/2027', digits5], { value: '15012027' }],
    [[{ format: 'date-ymd' }, '15/1/2027', digits5], { error: 'use o formato DD/MM/AAAA' }],
    [[{}, 'ção', { width: 3, kind: 'text' }], { value: 'ção' }],
    [[{}, 'ALM-01 ', { width: 6, kind: 'text' }], { error: 'no máximo 6 caracteres' }],
    [[{}, 'qualquer', {}], { value: 'qualquer' }],
    [[{ upper: true }, 'gb-1000', { width: 10, kind: 'text' }], { value: 'GB-1000' }],
  ]);
});

test('inputWidth: room for what a formatted field shows', () => {
  table(inputWidth, [
    [[{ format: 'number' }, { width: 11, decimals: 3, kind: 'digits' }], 14],  // 99.999.999,999
    [[{ format: 'number' }, { width: 11, decimals: 3, kind: 'signed' }], 15],
    [[{ format: 'number' }, { width: 3, decimals: 0, kind: 'digits' }], 3],
    [[{ format: 'number' }, { width: 4, decimals: 0, kind: 'digits' }], 5],
    [[{ format: 'cnpj' }, { width: 14 }], 18],
    [[{ format: 'cpf' }, { width: 11 }], 14],
    [[{ format: 'date-dmy' }, { width: 8 }], 10],
    [[{ codes: { A: 'Ativo', I: 'Inativo' } }, { width: 1 }], 7],
    [[{ codes: { A: 'Sim' } }, { width: 5 }], 5],
    [[{}, { width: 20 }], 20],
    [[{}, {}], 0],
  ]);
});

test('startKey: the caller key of a start form, part by part', () => {
  const parts = [{ kind: 'digits', width: 6, label: 'Nota' }, { width: 3, label: 'Série' }];
  table(startKey, [
    [[parts, ['123', 'A']], { value: '000123A  ' }],
    [[parts, [' 123456 ', 'ABC']], { value: '123456ABC' }],
    [[parts, ['', '']], { value: '000000   ' }],
    [[parts, ['12a', 'A']], { error: 'Nota: use até 6 algarismos.', at: 0 }],
    [[parts, ['1234567', 'A']], { error: 'Nota: use até 6 algarismos.', at: 0 }],
    [[parts, ['1', 'ABCD']], { error: 'Série: no máximo 3 caracteres.', at: 1 }],
    [[parts, ['1', 'ÇÃO']], { value: '000001ÇÃO' }],
    [[[{ kind: 'digits', width: 2 }], ['x']], { error: 'Chave: use até 2 algarismos.', at: 0 }],
    [[[{}], ['livre']], { value: 'livre' }],
  ]);
});

test('screensetUrl: only names the front serves', () => {
  table(screensetUrl, [
    [['PGMS\\INQ\\INQP7030'], '/screens/INQ/INQP7030.json'],
    [['MRP\\MRPPMOGN'], '/screens/MRP/MRPPMOGN.json'],
    [['PGMS\\inq\\INQP7030'], null],
    [['PGMS\\INQ\\INQP70301'], null],
    [['PGMS\\INQ\\..'], null],
    [['PGMS\\I\\INQP7030'], null],
    [['INQP7030'], null],
    [[''], null],
    [[undefined], null],
  ]);
});

test('fillFields and doneText: texts built from the screen', () => {
  table(fillFields, [
    [['Sem ordens para {COD-ITEM}.', { 'COD-ITEM': 'GB-1000   ' }], 'Sem ordens para GB-1000.'],
    [['{A} e {B}', { A: '1' }], '1 e '],
    [['{minúsculas}', { 'minúsculas': 'x' }], '{minúsculas}'],
    [[undefined, {}], ''],
  ]);
  const rows = (n) => Array.from({ length: n }, (_, i) => `OP${String(i + 1).padStart(4, '0')}  resto`);
  const done = {
    count_field: 'QTD',
    table: 'LISTA',
    width: 6,
    text: '{count} ordens criadas: {list}',
    text_one: 'Uma ordem criada: {list}'
  };
  table(doneText, [
    [[done, { fields: { QTD: '2' }, tables: { LISTA: rows(2) } }], '2 ordens criadas: OP0001, OP0002'],
    [[done, { fields: { QTD: '1' }, tables: { LISTA: rows(1) } }], 'Uma ordem criada: OP0001'],
    [
      [done, { fields: { QTD: '12' }, tables: { LISTA: rows(12) } }],
      '12 ordens criadas: OP0001, OP0002, OP0003, OP0004, OP0005, OP0006, OP0007, OP0008, OP0009, OP0010, …'
    ],
    [[{...done, start: 3, width: 4 }, { fields: { QTD: '1' }, tables: { LISTA: rows(1) } }], 'Uma ordem criada: 0001'],
    [[done, { fields: { QTD: '0' }, tables: {} }], '0 ordens criadas: '],
  ]);
});

test('eventList: one event or a list of them, objects only', () => {
  const a = { action: 'C', event: 'A' };
  table(eventList, [
    [[a], [a]],
    [[[a, null, 'x', a]], [a, a]],
    [[null], []],
    [[undefined], []],
  ]);
});
