import { ChevronDown, ChevronUp, Search, X } from 'lucide-react';
import type { KeyboardEvent, ReactNode } from 'react';
import { currentIndexOf, type FindController, type FindState } from './findController';
import * as colours from '../ui/colours';
import { useStoreSelector } from '../workspace/store';
import { runCommand, useCommand } from '../commands/registry';
import { commandTooltip } from '../commands/commandText';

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

interface BarButtonProps {
  command: string;
  className: string;
  pressed?: boolean;
  children: ReactNode;
}

/** A button of the bar: it runs its command and takes its title from it. */
function BarButton({ command: id, className, pressed, children }: BarButtonProps) {
  const command = useCommand(id);
  return (
    <button
      type="button"
      data-command={id}
      title={command && commandTooltip(command)}
      aria-pressed={pressed}
      className={className}
      onClick={() => runCommand(id)}
    >
      {children}
    </button>
  );
}

function Toggle({ on, ...props }: Omit<BarButtonProps, 'className'> & { on: boolean }) {
  return (
    <BarButton
      {...props}
      pressed={on}
      className={`px-1.5 py-0.5 rounded text-xs font-mono ${toggleClass(on)}`}
    />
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
    runCommand(event.shiftKey ? 'findPrev' : 'findNext');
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
      <BarButton command="findPrev" className={BUTTON_CLASS}>
        <ChevronUp size={14} />
      </BarButton>
      <BarButton command="findNext" className={BUTTON_CLASS}>
        <ChevronDown size={14} />
      </BarButton>
      <Toggle command="findCaseSensitive" on={caseSensitive}>
        Aa
      </Toggle>
      <Toggle command="findRegex" on={useRegex}>
        .*
      </Toggle>
      <Toggle command="findShowReplace" on={showReplace}>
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
          <BarButton command="replaceCurrent" className={TEXT_BUTTON_CLASS}>
            替换
          </BarButton>
          <BarButton command="replaceAll" className={TEXT_BUTTON_CLASS}>
            全部替换
          </BarButton>
        </>
      )}
      <BarButton command="closeFind" className={`${BUTTON_CLASS} ml-auto`}>
        <X size={14} />
      </BarButton>
    </div>
  );
}
