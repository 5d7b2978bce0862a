import { AlertCircle, CheckCircle } from 'lucide-react';
import * as colours from '../ui/colours';
import { ModalFrame } from '../ui/ModalFrame';
import type { SyntaxIssue } from './syntaxCheck';

/**
 * Findings drawn at most. A long document can have tens of thousands (every line an empty list
 * item), and drawing a card for each would hold the page for seconds; the rest are counted.
 */
export const SHOWN_ISSUES_LIMIT = 300;

export interface SyntaxErrorsModalProps {
  issues: readonly SyntaxIssue[];
  onClose(): void;
}

export function hiddenIssuesText(total: number): string {
  return total > SHOWN_ISSUES_LIMIT ? `另有 ${total - SHOWN_ISSUES_LIMIT} 个问题未显示` : '';
}

function NoIssues({ muted }: { muted: string }) {
  return (
    <div className="flex flex-col items-center gap-2 py-8">
      <CheckCircle size={40} className="text-green-500" />
      <div className="font-medium">未发现语法错误</div>
      <div className={`text-sm ${muted}`}>您的 Markdown 文档看起来格式正确</div>
    </div>
  );
}

export function SyntaxErrorsModal({ issues, onClose }: SyntaxErrorsModalProps) {
  const border = colours.divider;
  const muted = colours.muted;
  const hover = colours.rowHover;
  const { card, badge } = colours.syntaxIssue;
  const shown = issues.slice(0, SHOWN_ISSUES_LIMIT);
  const hidden = hiddenIssuesText(issues.length);
  return (
    <ModalFrame
      zIndex={9999}
      maxWidth={672}
      onDismiss={onClose}
      header={{ icon: <AlertCircle size={20} className="text-orange-500" />, title: '语法检查结果' }}
      testId="syntax-errors"
      panelClassName="flex flex-col max-h-[80vh]"
    >
      <div className="p-5 overflow-y-auto space-y-2" style={{ maxHeight: '60vh' }}>
        {issues.length === 0 ? (
          <NoIssues muted={muted} />
        ) : (
          <>
            <div data-testid="syntax-errors-count">
              发现 <span className="font-bold text-orange-500">{issues.length}</span> 个问题：
            </div>
            {shown.map((issue, i) => (
              <div key={i} data-testid="syntax-issue" className={`flex gap-2 p-3 rounded-lg border ${card}`}>
                <AlertCircle size={16} className="text-orange-500 shrink-0 mt-0.5" />
                <div className="min-w-0">
                  <div className="flex gap-2 text-xs">
                    <span className={`px-1.5 rounded ${badge}`}>第 {issue.line} 行</span>
                    <span className={`px-1.5 rounded font-mono ${badge}`}>{issue.type}</span>
                  </div>
                  <div className="text-sm mt-1">{issue.message}</div>
                </div>
              </div>
            ))}
            {hidden && (
              <div data-testid="syntax-errors-hidden" className={`text-sm text-center ${muted}`}>
                {hidden}
              </div>
            )}
          </>
        )}
      </div>
      <div className={`flex justify-end px-5 py-3 border-t ${border}`}>
        <button type="button" className={`px-4 py-1.5 rounded border ${border} ${hover}`} onClick={onClose}>
          关闭
        </button>
      </div>
    </ModalFrame>
  );
}
