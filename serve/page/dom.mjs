// Small helpers over the document: elements built from properties (data
// reaches the document only through textContent and element properties),
// the message and status lines, a confirmation box.
export const $ = (id) => document.getElementById(id);

export function el(tag, props, ...children) {
  const node = document.createElement(tag);
  if (props) {
    for (const [key, value] of Object.entries(props)) {
      if (value === undefined || value === null || value === false) continue;
      if (key === 'class') node.className = value;
      else if (key === 'text') node.textContent = value;
      else if (key === 'data') Object.assign(node.dataset, value);
      else if (key in node) node[key] = value;
      else node.setAttribute(key, value === true ? '' : String(value));
    }
  }
  for (const child of children)
    if (child) node.append(child);
  return node;
}

export function show(id, visible) { $(id).hidden = !visible; }

export function setMessage(text, kind) {
  const line = $('message');
  line.textContent = text || '';
  line.className = text ? kind || 'notice' : '';
}

export function setStatus(text) { $('status').textContent = text || ''; }

export function focusFirst(root) {
  const target = root.querySelector('input:not([disabled]), select:not([disabled]), button:not([disabled])');
  if (target) target.focus();
}

// Asks `text` with a Cancel and a `yes` button: true for yes.
export function confirmDialog(text, yes) {
  let dialog = $('confirm');
  if (!dialog) {
    dialog = el('dialog', { id: 'confirm', 'aria-labelledby': 'confirm-title' },
      el('h2', { id: 'confirm-title', text: 'Confirmar' }), el('p', { id: 'confirm-text' }),
      el('form', { method: 'dialog' }, el('button', { value: 'no', text: 'Cancelar', data: { confirm: 'no' } }), ' ',
        el('button', { value: 'yes', class: 'default', data: { confirm: 'yes' } })));
    document.body.append(dialog);
  }
  $('confirm-text').textContent = text;
  dialog.querySelector('[data-confirm="yes"]').textContent = yes;
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
    dialog.returnValue = '';
    dialog.showModal();
  });
}
