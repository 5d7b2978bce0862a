// The frame of a question with three answers that the page asks before it loses or overwrites
// something: a plain way back, the answer that gives something up (in red), and the safe one.
import * as colours from '../ui/colours';
import { ModalFrame } from '../ui/ModalFrame';

export interface QuestionAnswer {
  label: string;
  testId: string;
  onClick(): void;
}

export interface QuestionModalProps {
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

const BUTTONS = {
  cancel: `${BUTTON} ${colours.question.plainButton} ${colours.question.cancelText}`,
  giveUp: `${BUTTON} ${colours.question.plainButton} text-red-500`,
  keep: `${BUTTON} bg-blue-500 hover:bg-blue-600 text-white`,
};

export function QuestionModal(props: QuestionModalProps) {
  const { testId } = props;
  const answer = (kind: 'cancel' | 'giveUp' | 'keep') => (
    <button
      type="button"
      className={BUTTONS[kind]}
      data-testid={props[kind].testId}
      onClick={props[kind].onClick}
    >
      {props[kind].label}
    </button>
  );
  return (
    <ModalFrame
      shade={colours.backdrop.question}
      zIndex={10000}
      maxWidth={props.maxWidth}
      onDismiss={props.cancel.onClick}
      testId={testId}
      panelClassName="p-6"
    >
      <h3 className="text-lg font-semibold mb-2">{props.title}</h3>
      <p className={`text-sm mb-6 ${colours.softText}`} data-testid={`${testId}-text`}>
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
