// The frame of a question with three answers that the page asks before it loses or overwrites
// something: a plain way back, the answer that gives something up (in red), and the safe one.
import { ModalFrame } from '../ui/ModalFrame';

export interface QuestionAnswer {
  label: string;
  testId: string;
  onClick(): void;
}

export interface QuestionModalProps {
  darkMode: boolean;
  testId: string;
  maxWidth: number;
  title: string;
  text: string;
  /** Also what a click on the backdrop answers. */
  cancel: QuestionAnswer;
  giveUp: QuestionAnswer;
  keep: QuestionAnswer;
}

const BUTTON = 'px-4 py-2 rounded-lg text-sm font-medium';

function buttonClasses(darkMode: boolean) {
  const plain = darkMode ? 'bg-gray-700 hover:bg-gray-600' : 'bg-gray-100 hover:bg-gray-200';
  return {
    cancel: `${BUTTON} ${plain} ${darkMode ? 'text-gray-100' : 'text-gray-800'}`,
    giveUp: `${BUTTON} ${plain} text-red-500`,
    keep: `${BUTTON} bg-blue-500 hover:bg-blue-600 text-white`,
  };
}

export function QuestionModal(props: QuestionModalProps) {
  const { darkMode, testId } = props;
  const buttons = buttonClasses(darkMode);
  const muted = darkMode ? 'text-gray-300' : 'text-gray-600';
  const answer = (kind: 'cancel' | 'giveUp' | 'keep') => (
    <button
      type="button"
      className={buttons[kind]}
      data-testid={props[kind].testId}
      onClick={props[kind].onClick}
    >
      {props[kind].label}
    </button>
  );
  return (
    <ModalFrame
      darkMode={darkMode}
      shade={{ light: 40, dark: 50 }}
      zIndex={10000}
      maxWidth={props.maxWidth}
      onDismiss={props.cancel.onClick}
      testId={testId}
      panelClassName="p-6"
    >
      <h3 className="text-lg font-semibold mb-2">{props.title}</h3>
      <p className={`text-sm mb-6 ${muted}`} data-testid={`${testId}-text`}>
        {props.text}
      </p>
      <div className="flex justify-end gap-2">
        {answer('cancel')}
        {answer('giveUp')}
        {answer('keep')}
      </div>
    </ModalFrame>
  );
}
