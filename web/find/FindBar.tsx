import { ChevronDown, ChevronUp, Search, X } from 'lucide-react';
import type { KeyboardEvent, ReactNode } from 'react';
import { currentIndexOf, type FindController, type FindState } from './findController';
import { useStoreSelector } from '../workspace/store';
import { runCommand, useCommand } from '../commands/registry';
import { commandTooltip } from '../commands/commandText';

export interface FindBarProps {
  controller: FindController;
  darkMode: boolean;
}

/** The status beside the search field: the error, "2 / 7", "无匹配" or nothing. */
export function findStatus(state: Pick<FindState, 'matchError' | 'matches' | 'query' | 'rawIndex'>): string {
  if (state.matchError) return state.matchError;
  const count = state.matches.length;
  if (count > 0) return `${currentIndexOf(state as FindState) + 1} / ${count}`;
  return state.query ? '无匹配' : '';
}

function barColours(darkMode: boolean): string {
  return darkMode ? 'bg-gray-800 border-gray-700 text-gray-100' : 'bg-gray-100 border-gray-200 text-gray-800';
}

function fieldColours(darkMode: boolean): string {
  return darkMode ? 'bg-gray-900 border-gray-600 text-gray-100' : 'bg-white border-gray-300 text-gray-900';
}

function toggleClass(on: boolean, darkMode: boolean): string {
  if (on) return 'bg-blue-500 text-white';
  return darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-200';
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

function Toggle({
  on,
  darkMode,
  ...props
}: Omit<BarButtonProps, 'className'> & { on: boolean; darkMode: boolean }) {
  return (
    <BarButton
      {...props}
      pressed={on}
      className={`px-1.5 py-0.5 rounded text-xs font-mono ${toggleClass(on, darkMode)}`}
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
export function FindBar({ controller, darkMode }: FindBarProps) {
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
  const field = `px-2 py-0.5 rounded border text-sm outline-none focus:border-blue-500 ${fieldColours(darkMode)}`;
  const button = `p-1 rounded ${darkMode ? 'hover:bg-gray-700' : 'hover:bg-gray-200'}`;
  const textButton = `px-2 py-0.5 rounded border text-xs ${darkMode ? 'border-gray-600 hover:bg-gray-700' : 'border-gray-300 hover:bg-gray-200'}`;

  return (
    <div
      data-testid="find-bar"
      className={`flex flex-wrap items-center gap-2 px-3 py-1.5 border-b shrink-0 ${barColours(darkMode)}`}
    >
      <Search size={14} className="shrink-0" />
      <input
        data-find-input
        data-testid="find-input"
        placeholder="查找"
        spellCheck={false}
        style={{ width: 160 }}
        className={field}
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
      <BarButton command="findPrev" className={button}>
        <ChevronUp size={14} />
      </BarButton>
      <BarButton command="findNext" className={button}>
        <ChevronDown size={14} />
      </BarButton>
      <Toggle command="findCaseSensitive" on={caseSensitive} darkMode={darkMode}>
        Aa
      </Toggle>
      <Toggle command="findRegex" on={useRegex} darkMode={darkMode}>
        .*
      </Toggle>
      <Toggle command="findShowReplace" on={showReplace} darkMode={darkMode}>
        替换
      </Toggle>
      {showReplace && (
        <>
          <input
            data-testid="replace-input"
            placeholder="替换为"
            spellCheck={false}
            style={{ width: 160 }}
            className={field}
            value={replacement}
            onChange={(event) => controller.setReplacement(event.target.value)}
            onKeyDown={onKeyDown}
          />
          <BarButton command="replaceCurrent" className={textButton}>
            替换
          </BarButton>
          <BarButton command="replaceAll" className={textButton}>
            全部替换
          </BarButton>
        </>
      )}
      <BarButton command="closeFind" className={`${button} ml-auto`}>
        <X size={14} />
      </BarButton>
    </div>
  );
}
