import { describe, expect, it } from 'vitest';
import { firstFrameRules, parseFirstFrame, type FirstFrameRecord, type FrameBox } from './first-frame-record';

const box = (over: Partial<FrameBox> = {}): FrameBox => ({
  top: 10,
  right: 12,
  bottom: 700,
  left: 14,
  width: 1254,
  height: 34,
  background: 'rgb(1, 2, 3)',
  image: 'none',
  border: '1px solid rgb(4, 5, 6)',
  radius: '9px 9px 0px 0px',
  ...over,
});

const record = (): FirstFrameRecord => ({
  version: 1,
  dark: false,
  page: { background: 'rgb(250, 250, 250)', image: 'linear-gradient(red, blue)' },
  boxes: { top: box(), tabs: box({ top: 54, height: 27 }), editor: box({ top: 91, bottom: 56 }), gutter: box({ width: 63 }), status: box({ bottom: 20, height: 26 }) },
  text: { box: box({ top: 92, left: 74 }), font: 'normal 400 15px / 23px monospace', padding: '6px 0px 0px 14px', colour: 'rgb(0, 0, 0)', caret: 'rgb(9, 9, 9)', tabSize: '4' },
});

const rule = (rules: ReturnType<typeof firstFrameRules>, selector: string) =>
  Object.fromEntries(rules.find(([name]) => name === selector)?.[1] ?? []);

describe('the first frame record', () => {
  it('reads back what was stored, without fields it does not know', () => {
    const stored = { ...record(), extra: 'x', text: { ...record().text, script: 'alert(1)' } };
    expect(parseFirstFrame(JSON.stringify(stored))).toEqual(record());
  });

  it.each([
    ['nothing stored', null],
    ['not JSON', '{"version":1,'],
    ['another version', JSON.stringify({ ...record(), version: 2 })],
    ['no page', JSON.stringify({ ...record(), page: null })],
    ['a colour that is not text', JSON.stringify({ ...record(), page: { background: 5, image: '' } })],
    ['far too long', JSON.stringify({ ...record(), page: { background: 'x'.repeat(70_000), image: '' } })],
  ])('is refused when it is %s', (_, text) => {
    expect(parseFirstFrame(text)).toBeNull();
  });

  it('leaves out a damaged area or text and keeps the rest', () => {
    const damaged = { ...record(), boxes: { ...record().boxes, tabs: box({ top: Number.NaN }), status: { ...box(), height: '26px' } }, text: { ...record().text, font: 7 } };
    // NaN is written as null by JSON; both are refused.
    const parsed = parseFirstFrame(JSON.stringify(damaged));
    expect(Object.keys(parsed?.boxes ?? {})).toEqual(['top', 'editor', 'gutter']);
    expect(parsed?.text).toBeNull();
  });

  it('keeps each area on the edges it belongs to when the window has another size', () => {
    const rules = firstFrameRules(record());
    expect(rule(rules, '.ff-top')).toMatchObject({ '--ff-inset': '10px 12px auto 14px', '--ff-height': '34px', '--ff-width': 'auto' });
    expect(rule(rules, '.ff-status')).toMatchObject({ '--ff-inset': 'auto 12px 20px 14px', '--ff-height': '26px' });
    expect(rule(rules, '.ff-editor')).toMatchObject({ '--ff-inset': '91px 12px 56px 14px', '--ff-height': 'auto' });
    expect(rule(rules, '.ff-gutter')).toMatchObject({ '--ff-inset': '0 auto 0 0', '--ff-width': '63px' });
    expect(rule(rules, '.first-frame-text')).toMatchObject({ '--ff-inset': '92px 12px 700px 74px', '--ff-font': 'normal 400 15px / 23px monospace', '--ff-caret': 'rgb(9, 9, 9)' });
    expect(rule(rules, '.first-frame')).toEqual({ '--ff-page-background': 'rgb(250, 250, 250)', '--ff-page-image': 'linear-gradient(red, blue)', 'color-scheme': 'light' });
  });

  it('writes no rule for what the record lacks, and no empty value', () => {
    const partial: FirstFrameRecord = { ...record(), boxes: { editor: box({ image: '', border: '' }) }, text: null };
    const rules = firstFrameRules(partial);
    expect(rules.map(([selector]) => selector)).toEqual(['.first-frame', '.ff-editor']);
    expect(rule(rules, '.ff-editor')).toMatchObject({ '--ff-image': 'none' });
    expect(rule(rules, '.ff-editor')).not.toHaveProperty('--ff-border');
  });
});
