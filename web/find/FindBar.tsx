import { ChevronDown, ChevronUp, Search, X } from 'lucide-react';
import type { KeyboardEvent, ReactNode } from 'react';
import { currentIndexOf, type FindController, type FindState } from './findController';
import * as colours from '../ui/colours';
import { useStoreSelector } from '../workspace/store';

export interface FindBarProps {
  controller: FindController;
}

/** The status beside the search field: the error, "2 / 7", "无匹配" or nothing. */
export function findStatus(state: Pick<FindState, 'matchError' | 'matches' | 'query' | 'rawIndex'>): string {
  if (state.matchError) return state.matchError;
  const count = state.matches.length;
  if (count > 0) return `${currentIndexOf(state as FindState) + 1} / ${count}`;
  return state.query ? '无匹配' : '';
}

const BAR_CLASS = `flex flex-wrap items-center gap-2 px-3 py-1.5 border-b shrink-0 ${colours.editor.findBar}`;
const FIELD_CLASS = `px-2 py-0.5 rounded border text-sm outline-none focus:border-blue-500 ${colours.insetField}`;
const BUTTON_CLASS = `p-1 rounded ${colours.bandHover}`;
const TEXT_BUTTON_CLASS = `px-2 py-0.5 rounded border text-xs ${colours.fieldBorder} ${colours.bandHover}`;

function toggleClass(on: boolean): string {
  return on ? 'bg-blue-500 text-white' : colours.bandHover;
}

interface ToggleProps {
  on: boolean;
  title: string;
  onFlip(): void;
  children: ReactNode;
}

function Toggle({ on, title, onFlip, children }: ToggleProps) {
  return (
    <button
      type="button"
      title={title}
      aria-pressed={on}
      className={`px-1.5 py-0.5 rounded text-xs font-mono ${toggleClass(on)}`}
      onClick={onFlip}
    >
      {children}
    </button>
  );
}

const selectOpen = (s: FindState) => s.findOpen;
const selectQuery = (s: FindState) => s.query;
const selectReplacement = (s: FindState) => s.replacement;
const selectCaseSensitive = (s: FindState) => s.caseSensitive;
const selectUseRegex = (s: FindState) => s.useRegex;
const selectShowReplace = (s: FindState) => s.showReplace;
const selectFailed = (s: FindState) => s.matchError !== '';

/** The bar between the editor's header and its text, drawn only while find is open. */
export function FindBar({ controller }: FindBarProps) {
  const { store } = controller;
  const findOpen = useStoreSelector(store, selectOpen);
  const query = useStoreSelector(store, selectQuery);
  const replacement = useStoreSelector(store, selectReplacement);
  const caseSensitive = useStoreSelector(store, selectCaseSensitive);
  const useRegex = useStoreSelector(store, selectUseRegex);
  const showReplace = useStoreSelector(store, selectShowReplace);
  const status = useStoreSelector(store, findStatus);
  const failed = useStoreSelector(store, selectFailed);
  if (!findOpen) return null;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // An input method's Enter ends the composition; it does not search.
    if (event.nativeEvent.isComposing) return;
    // Escape is the page's key: it closes the bar and, in focus mode, ends that too.
    if (event.key !== 'Enter') return;
    event.preventDefault();
    if (event.shiftKey) controller.findPrev();
    else controller.findNext();
  };

  return (
    <div data-testid="find-bar" className={BAR_CLASS}>
      <Search size={14} className="shrink-0" />
      <input
        data-find-input
        data-testid="find-input"
        placeholder="查找"
        spellCheck={false}
        style={{ width: 160 }}
        className={FIELD_CLASS}
        value={query}
        onChange={(event) => controller.setQuery(event.target.value)}
        onKeyDown={onKeyDown}
      />
      <span
        data-testid="find-status"
        className={`text-xs min-w-[3rem] ${failed ? 'text-red-500' : 'text-gray-500'}`}
      >
        {status}
      </span>
      <button
        type="button"
        title="上一个（Shift+Enter）"
        className={BUTTON_CLASS}
        onClick={controller.findPrev}
      >
        <ChevronUp size={14} />
      </button>
      <button type="button" title="下一个（Enter）" className={BUTTON_CLASS} onClick={controller.findNext}>
        <ChevronDown size={14} />
      </button>
      <Toggle
        on={caseSensitive}
        title="区分大小写"
        onFlip={() => controller.setCaseSensitive(!caseSensitive)}
      >
        Aa
      </Toggle>
      <Toggle on={useRegex} title="正则表达式" onFlip={() => controller.setUseRegex(!useRegex)}>
        .*
      </Toggle>
      <Toggle on={showReplace} title="展开替换行" onFlip={() => controller.setShowReplace(!showReplace)}>
        替换
      </Toggle>
      {showReplace && (
        <>
          <input
            data-testid="replace-input"
            placeholder="替换为"
            spellCheck={false}
            style={{ width: 160 }}
            className={FIELD_CLASS}
            value={replacement}
            onChange={(event) => controller.setReplacement(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <button
            type="button"
            title="替换当前命中"
            className={TEXT_BUTTON_CLASS}
            onClick={() => void controller.replaceCurrent()}
          >
            替换
          </button>
          <button
            type="button"
            title="替换全部命中"
            className={TEXT_BUTTON_CLASS}
            onClick={() => void controller.replaceAll()}
          >
            全部替换
          </button>
        </>
      )}
      <button
        type="button"
        title="关闭（Esc）"
        className={`${BUTTON_CLASS} ml-auto`}
        onClick={controller.closeFind}
      >
        <X size={14} />
      </button>
    </div>
  );
}
